#include "enemy/locomotion_driver.h"

#include "platform/anim/animator.h"
#include "platform/core/time.h"

namespace nl {

namespace {

// Practically infinite: the spring barely moves the value in a frame.
constexpr float kHoldDampTime = 1000000.0f;

}  // namespace

LocomotionDriver::LocomotionDriver(Animator& a)
    : animator(&a),
      speedId(Animator::stringToHash("Speed")),
      angularSpeedId(Animator::stringToHash("AngularSpeed")),
      directionId(Animator::stringToHash("Direction")) {}

void LocomotionDriver::Drive(float speed, float direction) {
  Animator& a = *animator;
  const float dt = a.time().deltaTime();
  const bool inTransition = a.isInTransition(0);
  const bool idle = a.isInState(0, "Locomotion.Idle");
  const bool walking = a.isInState(0, "Locomotion.WalkRun");
  const bool turning = a.isInState(0, "Locomotion.TurnOnSpot") ||
                       a.isInState(0, "Locomotion.PlantNTurnLeft") ||
                       a.isInState(0, "Locomotion.PlantNTurnRight");

  // Starting off from idle must not lag, or the first stride slides.
  a.setFloat(speedId, speed, idle ? 0.0f : speedDampTime, dt);
  a.setFloat(angularSpeedId, direction / directionResponseTime,
             walking || inTransition ? angularSpeedDampTime : 0.0f, dt);
  // A turn clip was chosen for the heading it started with; keep that heading.
  a.setFloat(directionId, direction, turning || inTransition ? kHoldDampTime : 0.0f, dt);
}

}  // namespace nl
