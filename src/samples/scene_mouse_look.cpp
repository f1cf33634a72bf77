/*
 * Keeps yaw and pitch as running totals, seeded from the object's pose in start, and writes them
 * back as Euler angles in each update. Clamping works on these totals, so the transform's angles
 * are not read again after start. The roll written is 0, whatever the object had before.
 */
#include "samples/scene_mouse_look.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

namespace nl {

void SceneMouseLook::describe(TypeBuilder<SceneMouseLook>& b) {
  b.field("axes", &SceneMouseLook::axes)
      .field("sensitivityX", &SceneMouseLook::sensitivityX)
      .field("sensitivityY", &SceneMouseLook::sensitivityY)
      .field("minimumX", &SceneMouseLook::minimumX)
      .field("maximumX", &SceneMouseLook::maximumX)
      .field("minimumY", &SceneMouseLook::minimumY)
      .field("maximumY", &SceneMouseLook::maximumY);
}

void SceneMouseLook::start() {
  // Physics must not spin what the mouse turns.
  if (Rigidbody* rb = gameObject().getComponent<Rigidbody>()) rb->setAngularVelocity(Vec3(0));
  const Vec3 e = transform().localEulerAngles();
  rotationX = e.y;
  // Brings the pitch to a signed angle with up positive: 350 becomes 10, while 30 becomes -30.
  rotationY = e.x > 180 ? 360 - e.x : -e.x;
}

void SceneMouseLook::update() {
  const Input* in = services().input;
  if (!in) return;
  // Repeated in update because contacts can set the body spinning again.
  if (Rigidbody* rb = gameObject().getComponent<Rigidbody>()) rb->setAngularVelocity(Vec3(0));
  // Any value other than MouseX and MouseY turns both axes.
  if (axes != MouseY) {
    rotationX += in->getAxis("Mouse X") * sensitivityX;
    rotationX = clampf(rotationX, minimumX, maximumX);
  }
  if (axes != MouseX) {
    rotationY += in->getAxis("Mouse Y") * sensitivityY;
    rotationY = clampf(rotationY, minimumY, maximumY);
  }
  // Pitch is about X with up positive, so it goes in negated.
  transform().setLocalEulerAngles(Vec3(-rotationY, rotationX, 0));
}

}  // namespace nl
