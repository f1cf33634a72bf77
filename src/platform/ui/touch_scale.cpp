/*
 * Raises a pixels-per-unit scale to a physical floor: at 254 dpi, 0.076 mm per unit gives at least
 * 0.76 pixels.
 */
#include "platform/ui/touch_scale.h"

#include <algorithm>

namespace nl {

namespace {
constexpr float kMmPerInch = 25.4f;
}

void TouchScale::describe(TypeBuilder<TouchScale>& b) {
  b.field("minUnitMm", &TouchScale::minUnitMm).range(0, 1);
}

float TouchScale::apply(float scale, float dpi) const {
  // The negated tests also catch NaN.
  if (!enabled() || !(dpi > 0) || !(minUnitMm > 0)) return scale;
  return std::max(scale, minUnitMm * dpi / kMmPerInch);
}

}  // namespace nl
