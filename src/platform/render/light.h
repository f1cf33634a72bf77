#pragma once
// A light source. Directional lights shine along the object's forward axis
// everywhere; point lamps and spots fade to nothing at their range. The
// renderer uses the directional lights and the point and spot lights nearest
// the camera (eight in all).

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

enum class LightType { Directional, Point, Spot };

/// Parses "directional", "point", "spot"; false if unknown.
bool parseLightType(std::string_view name, LightType& out);

class Light : public Component {
 public:
  static constexpr std::string_view kTypeName = "Light";
  static void describe(TypeBuilder<Light>& b);

  std::string type = "point";          ///< "directional", "point" or "spot".
  Color color{1.0f, 0.78f, 0.52f, 1};  ///< Warm lamp light by default (sRGB).
  float intensity = 1.5f;              ///< Brightness factor. [Limit: >= 0]
  float range = 6;                     ///< Reach of point and spot lights (m). [Limit: > 0]
  float spotAngle = 60;                ///< Full cone angle of a spot (degrees). [Limit: 1..179]

  /// The parsed type (point when unknown).
  LightType lightType() const;

  void awake() override;
};

}  // namespace nl
