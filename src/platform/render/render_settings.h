#pragma once
// Scene-wide look: ambient light and fog. The first enabled RenderSettings
// on a shown object of the active scene applies; without one the renderer's
// defaults (a dark, foggy house) apply.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

struct SceneLook {
  Color ambient{0.08f, 0.08f, 0.11f, 1};  ///< Light reaching every surface (sRGB).
  bool fog = true;
  Color fogColor{0.035f, 0.035f, 0.05f, 1};  ///< Colour far surfaces fade to (sRGB).
  /// Exponential-squared fog: at distance 1/density about 63 % is fog.
  /// [Limit: >= 0 (1/m)]
  float fogDensity = 0.08f;
};

class RenderSettings : public Component {
 public:
  static constexpr std::string_view kTypeName = "RenderSettings";
  static void describe(TypeBuilder<RenderSettings>& b);

  Color ambientColor = SceneLook{}.ambient;  ///< See SceneLook::ambient.
  bool fog = true;
  Color fogColor = SceneLook{}.fogColor;
  float fogDensity = SceneLook{}.fogDensity;  ///< (1/m) [Limit: >= 0]

  SceneLook look() const;
};

}  // namespace nl
