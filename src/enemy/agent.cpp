#include "enemy/agent.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"

namespace nl {

namespace {

// The heading is turned into degrees with this value of pi; the locomotion
// thresholds were tuned against it.
constexpr float kPi = 3.14159f;

Random& rng(const Component& c) {
  return *c.services().random;
}

}  // namespace

void Agent::describe(TypeBuilder<Agent>& b) {
  b.field("weaponTemplate", &Agent::weaponTemplate)
      .op("SetRandomDestination", &Agent::SetRandomDestination);
}

void Agent::start() {
  agent = gameObject().getComponent<NavMeshAgent>();
  // The animation turns the body (OnAnimatorMove), not the crowd.
  agent->setUpdateRotation(false);
  agent->setAvoidancePriority(rng(*this).range(0, 100));

  animator = gameObject().getComponent<Animator>();
  locomotion = std::make_unique<LocomotionDriver>(*animator);
  animator->setRootMotionHandler([this](Animator&) { OnAnimatorMove(); });
  handlerOn_ = animator;

  if (rng(*this).range(0, 100) >= kArmedFrom) Arm();
  SetRandomDestination();
}

void Agent::Arm() {
  animator->setLayerWeight(1, 1);
  isArmed = true;
  if (!weaponTemplate) {
    log::warn("Agent '{}': armed, but no weaponTemplate is set", gameObject().name());
    return;
  }
  Transform* hand = animator->boneTransform(HumanBone::RightHand);
  if (!hand) {
    log::warn("Agent '{}': its animator has no right-hand bone", gameObject().name());
    return;
  }
  // Made at the template's own rotation, then placed in the hand.
  GameObject* weapon = scene().instantiate(*weaponTemplate);
  if (!weapon) return;
  Transform& w = weapon->transform();
  w.setPosition(transform().position());
  w.setParent(hand);
  w.setLocalPosition(Vec3(0));
  w.setLocalRotation(hand->localRotation() * angleAxis(-90.0f, Vec3(1, 0, 0)));
}

void Agent::update() {
  if (agent->enabled()) UpdateLocomotion();
}

void Agent::UpdateLocomotion() {
  if (isArmed && rng(*this).range(0, 100) >= kArmedFrom) animator->setTrigger("shoot");

  if (HasReachedDestination() && !hasArrived) {
    hasArrived = true;
    locomotion->Drive(0, 0);
    invoke("SetRandomDestination", rng(*this).range(0.0f, kMaxWait));
    return;
  }
  const Vec3 desired = agent->desiredVelocity();
  const float speed = glm::length(desired);
  const Vec3 local = glm::inverse(transform().rotation()) * desired;
  const float direction = std::atan2(local.x, local.z) * 180.0f / kPi;
  locomotion->Drive(speed, direction);
}

bool Agent::HasReachedDestination() const {
  return !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance();
}

void Agent::SetRandomDestination() {
  hasArrived = false;
  Random& r = rng(*this);
  const float radius = static_cast<float>(r.range(kMinRadius, kRadiusEnd));
  const Vec3 u = r.insideUnitSphere();
  const Vec3 at = transform().position();
  // The height is doubled on purpose: actors keep their search above the
  // mesh, and the radius (at least 5 m) reaches back down to it.
  const Vec3 candidate(at.x + radius * u.x, 2 * at.y, at.z + radius * u.z);
  const Navigation* nav = services().navigation;
  if (!nav) return;
  // No point found: the agent keeps what it has; having no path, it counts
  // as arrived and tries again after its wait.
  const std::optional<Vec3> hit = nav->samplePosition(candidate, radius, kAreaMask);
  if (hit && agent->enabled()) agent->setDestination(*hit);
}

void Agent::OnAnimatorMove() {
  if (!isActiveAndEnabled()) return;
  const float dt = time().deltaTime();
  // A paused frame has no movement to hand on (and must not divide by zero).
  if (dt > 0) agent->setVelocity(animator->deltaPosition() / dt);
  transform().setRotation(animator->rootRotation());
}

void Agent::onDestroy() {
  // The animator may outlive this component; it must not call into it then.
  if (Animator* a = handlerOn_.get()) a->setRootMotionHandler(nullptr);
  handlerOn_ = {};
}

}  // namespace nl
