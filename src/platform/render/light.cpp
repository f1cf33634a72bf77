/*
 * Registers the light's editable fields and turns its type text into an enum. The text stays the
 * source of truth: awake warns once about an unknown name but leaves it in place, and lightType
 * parses it afresh on each call.
 */
#include "platform/render/light.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nl {

bool parseLightType(std::string_view name, LightType& out) {
  if (name == "directional")
    out = LightType::Directional;
  else if (name == "point")
    out = LightType::Point;
  else if (name == "spot")
    out = LightType::Spot;
  else
    return false;
  return true;
}

void Light::describe(TypeBuilder<Light>& b) {
  // "type" names the component in content files, so the field is "kind".
  b.field("kind", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .range(0, 1000)
      .field("range", &Light::range)
      .range(0, 1e4)
      .field("spotAngle", &Light::spotAngle)
      .range(0, 180);
}

LightType Light::lightType() const {
  // The preset covers nothing beyond the fallback, as parseLightType leaves its output untouched
  // on failure.
  LightType t = LightType::Point;
  if (!parseLightType(type, t)) t = LightType::Point;
  return t;
}

void Light::awake() {
  LightType t;
  if (!parseLightType(type, t))
    log::warn("Light on '{}': unknown type '{}', using a point light", gameObject().name(), type);
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(range > 0)) {
    log::warn("Light on '{}': range {} must be above 0, using 6", gameObject().name(), range);
    range = 6;
  }
  // With 0 as the first argument, std::max also turns a NaN intensity into 0.
  intensity = std::max(0.0f, intensity);
  spotAngle = clampf(spotAngle, 1, 179);
}

}  // namespace nl
