/*
 * Each update probes the ground, reads the keys, moves the character by the chosen mode and then
 * handles jumping and landing. Movement writes the transform directly, while a jump goes through
 * the rigid body as an impulse. The animator and the body are looked up once in start; either may
 * be missing, and the steps that need it are then skipped.
 */
#include "samples/simple_character_control.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nl {

void SimpleCharacterControl::describe(TypeBuilder<SimpleCharacterControl>& b) {
  b.field("m_controlMode", &SimpleCharacterControl::m_controlMode)
      .field("m_moveSpeed", &SimpleCharacterControl::m_moveSpeed)
      .field("m_turnSpeed", &SimpleCharacterControl::m_turnSpeed)
      .field("m_jumpForce", &SimpleCharacterControl::m_jumpForce)
      .field("m_groundRay", &SimpleCharacterControl::m_groundRay);
}

void SimpleCharacterControl::start() {
  animator_ = gameObject().getComponent<Animator>();
  body_ = gameObject().getComponent<Rigidbody>();
}

bool SimpleCharacterControl::probeGround() const {
  const PhysicsWorld* world = services().physics;
  // Without a physics world the character counts as standing on ground.
  if (!world) return true;
  // From a little above the feet, so the probe starts outside the ground.
  const Vec3 from = transform().position() + Vec3(0, 0.05f, 0);
  // The length adds back the 0.05 m lift, so the ray ends m_groundRay below the origin. All hits
  // are looked at because the character's own colliders may come first.
  for (const RaycastHit& hit : world->raycastAll(from, Vec3(0, -1, 0), 0.05f + m_groundRay))
    if (&hit.gameObject() != &gameObject() && !hit.gameObject().transform().isChildOf(transform()))
      return true;
  return false;
}

void SimpleCharacterControl::update() {
  const Input* in = services().input;
  const float dt = time().deltaTime();
  grounded_ = probeGround();
  const float v = in ? in->getAxis("Vertical") : 0;
  const float h = in ? in->getAxis("Horizontal") : 0;
  const bool walk = in && in->getKey("left shift");
  const float speed = m_moveSpeed * (walk ? kWalkScale : 1.0f);
  jumpHeld_ = in && in->getKeyDown("space");

  switch (m_controlMode) {
    case Tank:
      tankUpdate(v, h, speed, dt);
      break;
    case Direct:
      directUpdate(v, h, speed, dt);
      break;
    default:
      log::error("Unsupported state");
      break;
  }
  jumpAndLand();
  // Stored after jumpAndLand, which compares this frame with the last; storing it earlier would
  // hide every landing.
  wasGrounded_ = grounded_;
}

void SimpleCharacterControl::tankUpdate(float v, float h, float speed, float dt) {
  Transform& t = transform();
  t.setPosition(t.position() + t.forward() * v * speed * dt);
  t.rotate(Vec3(0, h * m_turnSpeed * dt, 0));
  if (animator_) animator_->setFloat("MoveSpeed", std::abs(v) * speed);
}

void SimpleCharacterControl::directUpdate(float v, float h, float speed, float dt) {
  Vec3 move(h, 0, v);
  // Two keys at once give a length of about 1.41, cut to 1 so that diagonals are no faster; a
  // partial push of 0.5 stays 0.5.
  const float amount = std::min(glm::length(move), 1.0f);
  Transform& t = transform();
  // Keeps a zero vector away from normalize and lets an idle character hold its facing.
  if (amount > 0.001f) {
    move = glm::normalize(move) * amount;
    t.setRotation(lookRotation(move));
    t.setPosition(t.position() + move * speed * dt);
  }
  if (animator_) animator_->setFloat("MoveSpeed", amount * speed);
}

void SimpleCharacterControl::jumpAndLand() {
  if (jumpHeld_ && grounded_ && body_) {
    // Scaling by mass cancels it out: at force 4, a 2 kg body gets an impulse of 8 and still gains
    // 4 m/s.
    body_->addImpulse(Vec3(0, m_jumpForce * body_->mass(), 0));
    if (animator_) animator_->setTrigger("Jump");
  }
  // wasGrounded_ starts false, so a character that begins on the ground triggers "Land" in its
  // first update.
  if (!wasGrounded_ && grounded_ && animator_) animator_->setTrigger("Land");
  if (animator_) animator_->setBool("Grounded", grounded_);
}

}  // namespace nl
