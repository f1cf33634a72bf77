/*
 * Moves, turns and scales its own object a little each frame, with one master flag over three
 * independent effects. The sway and the pulse each add frame time to a timer, change phase once it
 * reaches their period and restart it from zero, so the overshoot of the last frame is dropped.
 * Timers and directions are registered fields next to the settings.
 */
#include "enemy/animation_script.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace nl {

void AnimationScript::describe(TypeBuilder<AnimationScript>& b) {
  b.field("effectsEnabled", &AnimationScript::effectsEnabled)
      .field("spinEnabled", &AnimationScript::spinEnabled)
      .field("swayEnabled", &AnimationScript::swayEnabled)
      .field("pulseEnabled", &AnimationScript::pulseEnabled)
      .field("spinAxis", &AnimationScript::spinAxis)
      .field("spinSpeed", &AnimationScript::spinSpeed)
      .field("swayStep", &AnimationScript::swayStep)
      .field("swayForward", &AnimationScript::swayForward)
      .field("swayPeriod", &AnimationScript::swayPeriod)
      .field("swayTimer", &AnimationScript::swayTimer)
      .field("pulseScaleA", &AnimationScript::pulseScaleA)
      .field("pulseScaleB", &AnimationScript::pulseScaleB)
      .field("pulseTowardsB", &AnimationScript::pulseTowardsB)
      .field("pulseSpeed", &AnimationScript::pulseSpeed)
      .field("pulsePeriod", &AnimationScript::pulsePeriod)
      .field("pulseTimer", &AnimationScript::pulseTimer);
}

void AnimationScript::update() {
  // The timers stand still while this is off, so the effects later go on mid-phase.
  if (!effectsEnabled) return;
  const float dt = time().deltaTime();
  if (spinEnabled) spin(dt);
  if (swayEnabled) sway(dt);
  if (pulseEnabled) pulse(dt);
}

void AnimationScript::spin(float dt) {
  transform().rotate(spinAxis * spinSpeed * dt);
}

void AnimationScript::sway(float dt) {
  swayTimer += dt;
  Transform& t = transform();
  t.setPosition(t.position() + t.transformDirection(Vec3(0, 0, swayStep)));
  // Only the end of a forward phase turns the step round, which is what makes
  // the first phase a half leg and every later one a full leg.
  if (swayForward && swayTimer >= swayPeriod) {
    // With a period of 1 s the step flips at about 1 s, 3 s and 5 s; the phase ending at 2 s only
    // sets swayForward again.
    swayStep = -swayStep;
    swayTimer = 0;
    swayForward = false;
  } else if (!swayForward && swayTimer >= swayPeriod) {
    swayTimer = 0;
    swayForward = true;
  }
}

void AnimationScript::pulse(float dt) {
  pulseTimer += dt;
  Transform& t = transform();
  const Vec3 goal = pulseTowardsB ? pulseScaleB : pulseScaleA;
  // Closes a share of the remaining gap: speed 2 at a dt of 0.1 s covers 20 %. The clamp stops a
  // long frame from overshooting.
  t.setLocalScale(glm::mix(t.localScale(), goal, clampf(pulseSpeed * dt, 0, 1)));
  if (pulseTimer >= pulsePeriod) {
    pulseTowardsB = !pulseTowardsB;
    pulseTimer = 0;
  }
}

}  // namespace nl
