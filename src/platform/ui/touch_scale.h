#pragma once
// Keeps a UI object (and everything below it) big enough for a thumb: it is
// laid out with at least `minUnitMm` millimetres per canvas unit on the
// screen the UI system knows the density of. The canvas scale follows the
// window's pixels, which on a dense phone screen makes a 120-unit button a
// few millimetres wide; under a TouchScale the same button keeps its physical
// size and the layout around it is in the same, larger units. Where the
// canvas scale is already larger (a desktop monitor), nothing changes, and
// without a known density it does nothing.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class TouchScale : public Component {
 public:
  static constexpr std::string_view kTypeName = "TouchScale";
  static void describe(TypeBuilder<TouchScale>& b);

  /// Least size of one canvas unit on screen (mm). [Limit: 0..1]
  float minUnitMm = 0.076f;

  /// `scale` (pixels per unit) raised to this floor on a `dpi` screen.
  float apply(float scale, float dpi) const;
};

}  // namespace nl
