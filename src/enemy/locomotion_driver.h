#pragma once
// Turns a wanted speed and heading into the humanoid locomotion animator's
// floats "Speed", "AngularSpeed" and "Direction", damped the way the states
// of content/anim/humanoid_locomotion.toml expect: speed settles at once
// when idle, the turn rate follows only while walking or blending, and the
// heading holds still while a turn clip plays so the turn is not cut short.

namespace nl {

class Animator;

class LocomotionDriver {
 public:
  /// Looks the parameter ids up once; `animator` must outlive the driver.
  explicit LocomotionDriver(Animator& animator);

  /// `speed` (m/s, >= 0) and `direction` (degrees, where the path heads
  /// relative to the body, -180..180) for this frame.
  void Drive(float speed, float direction);

  Animator* animator;                  ///< The animator driven.
  int speedId;                         ///< Id of the float "Speed".
  int angularSpeedId;                  ///< Id of the float "AngularSpeed".
  int directionId;                     ///< Id of the float "Direction".
  float speedDampTime = 0.1f;          ///< Damping of "Speed" (s). [Limit: >= 0]
  float angularSpeedDampTime = 0.25f;  ///< Damping of "AngularSpeed" (s). [Limit: >= 0]
  float directionResponseTime = 0.2f;  ///< Direction / this = angular speed (s). [Limit: > 0]
};

}  // namespace nl
