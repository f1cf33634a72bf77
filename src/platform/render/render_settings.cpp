/*
 * Binds the component's fields to names for the type builder and copies their values into the
 * SceneLook.
 */
#include "platform/render/render_settings.h"

#include <algorithm>

namespace nl {

void RenderSettings::describe(TypeBuilder<RenderSettings>& b) {
  b.field("ambientColor", &RenderSettings::ambientColor)
      .field("fog", &RenderSettings::fog)
      .field("fogColor", &RenderSettings::fogColor)
      .field("fogDensity", &RenderSettings::fogDensity)
      .range(0, 10);
}

SceneLook RenderSettings::look() const {
  SceneLook l;
  l.ambient = ambientColor;
  l.fog = fog;
  l.fogColor = fogColor;
  // With 0 as the first argument, std::max gives 0 for NaN as well as for negatives.
  l.fogDensity = std::max(0.0f, fogDensity);
  return l;
}

}  // namespace nl
