#pragma once
// A touch area that turns finger motion into this frame's look deltas on
// Input's on-screen channel ("Horizontal1" / "Vertical1" by default). A delta
// belongs to the frame in which the finger moved: a finger resting on the pad
// gives 0. Several fingers add up. Up on the screen is positive vertically.
// Put it on an object with a graphic that takes hits (an invisible Image).

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/ui/ui_types.h"

namespace nl {

class SwipePad : public Component, public PointerHandler {
 public:
  static constexpr std::string_view kTypeName = "SwipePad";
  static void describe(TypeBuilder<SwipePad>& b);

  std::string horizontalAxis = "Horizontal1";
  std::string verticalAxis = "Vertical1";
  /// Look units per canvas unit of finger travel. [Limit: >= 0]
  float sensitivity = 1;

  void onDrag(const PointerEvent& e) override;
};

}  // namespace nl
