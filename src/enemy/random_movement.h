#pragma once
// Drifts an object steadily along a random heading of its own horizontal
// plane, picked once before its first frame: a twentieth of `direction` per
// physics step, in the object's own axes (2.5 m/s at 50 steps a second).

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class Random_movement : public Component {
 public:
  static constexpr std::string_view kTypeName = "Random_movement";
  static void describe(TypeBuilder<Random_movement>& b);

  /// Per physics step the object moves a twentieth of this.
  static constexpr float kStepShare = 1.0f / 20.0f;

  Vec3 direction{0};  ///< Unit heading in the object's own axes (drawn at start).

  void start() override;
  void fixedUpdate() override;
};

}  // namespace nl
