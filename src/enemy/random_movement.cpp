#include "enemy/random_movement.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/services.h"

namespace nl {

void Random_movement::describe(TypeBuilder<Random_movement>&) {}

void Random_movement::start() {
  const float yaw = services().random->range(0.0f, 360.0f);
  direction = angleAxis(yaw, Vec3(0, 1, 0)) * Vec3(0, 0, 1);
}

void Random_movement::fixedUpdate() {
  Transform& t = transform();
  // Own axes, so a tilted object drifts in its own plane.
  t.setPosition(t.position() + t.transformDirection(direction * kStepShare));
}

}  // namespace nl
