#pragma once
// Root of a UI tree drawn over the whole window. Layout happens in the
// reference resolution, scaled to the window so that the HUD keeps its
// proportions on phones and desktops alike.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class Canvas : public Component {
 public:
  static constexpr std::string_view kTypeName = "Canvas";
  static void describe(TypeBuilder<Canvas>& b);

  float referenceWidth = 1920;   ///< Layout width (canvas units). [Limit: > 0]
  float referenceHeight = 1080;  ///< Layout height (canvas units). [Limit: > 0]
  /// 0 scales with the window width, 1 with its height, between blends the two
  /// (logarithmically, so that halfway means the geometric mean). [0, 1]
  float matchWidthOrHeight = 0.5f;
  /// Canvases with a higher order draw on top and get pointers first.
  int sortOrder = 0;
  /// Off: one canvas unit is one pixel whatever the window size.
  bool scaleWithScreen = true;

  /// Pixels per canvas unit for a window of `windowSize` pixels.
  float scaleFactor(Vec2 windowSize) const;
  /// A canvas with no canvas above it (nested canvases lay out as plain objects).
  bool isRoot() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace nl
