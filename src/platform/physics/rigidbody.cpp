/*
 * Keeps a body's settings and velocities in its own fields and mirrors them into Bullet while
 * entry_ is set. Setters for mass, drag and the flags store the value first, then have the world
 * refresh the Bullet state. Velocities, forces and moves go to the Bullet body directly. Forces
 * are dropped when there is no entry or the body is kinematic.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace nl {

using detail::toBt;
using detail::toNl;

PhysicsWorld* Rigidbody::world() const {
  return services().physics;
}

void Rigidbody::onEnable() {
  if (PhysicsWorld* w = world()) {
    w->addBody(*this);
    if (entry_) {
      entry_->body->setLinearVelocity(toBt(velocity_));
      entry_->body->setAngularVelocity(toBt(angularVelocity_));
    }
  }
}

void Rigidbody::onDisable() {
  if (!entry_) return;
  // Both reads must come before removeBody(), while entry_ still leads to the Bullet body.
  // onEnable() puts the values back, so the motion outlasts a disable.
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  if (PhysicsWorld* w = world()) w->removeBody(*this);
}

void Rigidbody::applyToBody() {
  if (PhysicsWorld* w = world(); w && entry_) w->refreshBody(*this);
}

void Rigidbody::setMass(float kg) {
  // NaN and infinity become 1 kg; 0 and negative values become kMinMass.
  mass_ = std::isfinite(kg) ? std::max(kg, kMinMass) : 1.0f;
  applyToBody();
}

void Rigidbody::setDrag(float d) {
  drag_ = std::max(d, 0.0f);
  if (entry_) applyToBody();
}

void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  if (entry_) applyToBody();
}

void Rigidbody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  applyToBody();
  // Bullet does not move a sleeping body, so one at rest must be woken to feel the change.
  wakeUp();
}

void Rigidbody::setKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  applyToBody();
  // A body that stops following its transform starts at rest, where it is.
  if (!on && entry_) {
    entry_->body->setLinearVelocity(btVector3(0, 0, 0));
    entry_->body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Rigidbody::setDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  applyToBody();
}

Vec3 Rigidbody::velocity() const {
  return entry_ ? toNl(entry_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  // Without an entry the value waits here for onEnable().
  velocity_ = v;
  if (!entry_ || isKinematic_) return;
  entry_->body->setLinearVelocity(toBt(v));
  entry_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return entry_ ? toNl(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (!entry_ || isKinematic_) return;
  entry_->body->setAngularVelocity(toBt(w));
  entry_->body->activate(true);
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  // Acting at the centre of mass makes the lever arm zero, so no spin results.
  addForceAtPosition(f, entry_ ? toNl(entry_->body->getCenterOfMassPosition()) : Vec3(0), mode);
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  if (!entry_ || isKinematic_) return;
  // One sum checks three components: NaN or infinity in any of them carries through, and opposite
  // infinities add up to NaN.
  if (!std::isfinite(f.x + f.y + f.z) ||
      !std::isfinite(worldPoint.x + worldPoint.y + worldPoint.z)) {
    log::warn("object '{}': a force that is not a finite number is ignored", gameObject().name());
    return;
  }
  btRigidBody& b = *entry_->body;
  const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
  // The described field admits a mass of 0, which does not pass through setMass().
  const btScalar m = std::max(mass_, kMinMass);
  switch (mode) {
    case ForceMode::Force:
      b.applyForce(toBt(f), rel);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass, so this cancels it: 2 m/s² on 5 kg becomes a force of 10.
      b.applyForce(toBt(f) * m, rel);
      break;
    case ForceMode::Impulse:
      b.applyImpulse(toBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b.applyImpulse(toBt(f) * m, rel);
      break;
  }
  b.activate(true);
}

void Rigidbody::movePosition(const Vec3& p) {
  transform().setPosition(p);
  if (!entry_) return;
  btTransform pose = entry_->body->getWorldTransform();
  pose.setOrigin(toBt(p));
  entry_->body->setWorldTransform(pose);
  entry_->body->setInterpolationWorldTransform(pose);
  // Read after setPosition(), so the entry records the transform version that this move produced.
  entry_->version = transform().version();
  entry_->body->activate(true);
}

bool Rigidbody::isSleeping() const {
  return entry_ && !entry_->body->isActive();
}

void Rigidbody::wakeUp() {
  if (entry_) entry_->body->activate(true);
}

}  // namespace nl
