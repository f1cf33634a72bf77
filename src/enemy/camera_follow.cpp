/*
 * Trails a chosen target in two steps: update switches targets on a key press, then lateUpdate
 * places the camera. They share the target pointer, which pick derives from targetIndex; while it
 * is null the camera stays put. Yaw and height ease from the camera's own transform, so no other
 * smoothing state is kept.
 */
#include "enemy/camera_follow.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace nl {

void CameraFollow::describe(TypeBuilder<CameraFollow>& b) {
  b.field("targets", &CameraFollow::targets)
      .field("distance", &CameraFollow::distance)
      .field("height", &CameraFollow::height)
      .field("heightDamping", &CameraFollow::heightDamping)
      .field("rotationDamping", &CameraFollow::rotationDamping)
      .field("targetIndex", &CameraFollow::targetIndex);
}

void CameraFollow::pick() {
  // A bad index or an empty list is scene data at fault: say so and follow nothing.
  if (targetIndex < 0 || targetIndex >= static_cast<int>(targets.size()) ||
      !targets[static_cast<std::size_t>(targetIndex)]) {
    log::warn("CameraFollow '{}': no target at index {} of {}", gameObject().name(), targetIndex,
              targets.size());
    // The index stays as it is, so the next key press steps on past an empty entry.
    target = nullptr;
    return;
  }
  target = &targets[static_cast<std::size_t>(targetIndex)]->transform();
}

void CameraFollow::start() {
  pick();
}

void CameraFollow::update() {
  const Input* in = services().input;
  if (!in || !in->getKeyDown("space") || targets.empty()) return;
  ++targetIndex;
  if (targetIndex >= static_cast<int>(targets.size())) targetIndex = 0;
  pick();
}

void CameraFollow::lateUpdate() {
  if (!target) return;
  const float dt = time().deltaTime();
  Transform& self = transform();
  const float targetYaw = target->eulerAngles().y;
  const float yaw = self.eulerAngles().y;
  // The short way round: the difference wrapped into -180..180.
  float d = std::fmod(targetYaw - yaw, 360.0f);
  // From yaw 350 to 10 the difference is -340, which becomes 20: a short turn forward.
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  const float newYaw = yaw + d * clampf(rotationDamping * dt, 0, 1);

  const float y = self.position().y;
  const float newHeight =
      y + (target->position().y + height - y) * clampf(heightDamping * dt, 0, 1);

  // Uses the eased yaw, not the target's, so the camera swings round behind a turning target.
  Vec3 at = target->position() - distance * (angleAxis(newYaw, Vec3(0, 1, 0)) * Vec3(0, 0, 1));
  at.y = newHeight;
  self.setPosition(at);
  // Looking from that spot gives the camera the eased yaw, where the next frame's easing starts.
  self.lookAt(target->position());
}

}  // namespace nl
