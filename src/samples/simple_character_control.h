#pragma once
// Showcase keyboard character on a rigid body. Tank mode turns with left and
// right and walks along the body's facing; direct mode walks where the keys
// point and faces that way. Left Shift walks instead of runs; Space jumps
// when on the ground. Drives the animator's "MoveSpeed" and "Grounded" and
// its "Jump" and "Land" triggers, if it has them.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Animator;
class Rigidbody;

class SimpleCharacterControl : public Component {
 public:
  static constexpr std::string_view kTypeName = "SimpleCharacterControl";
  static void describe(TypeBuilder<SimpleCharacterControl>& b);

  enum ControlMode { Tank = 0, Direct = 1 };
  /// Share of the run speed while Left Shift is held.
  static constexpr float kWalkScale = 0.33f;

  int m_controlMode = Direct;  ///< 0 tank, 1 direct; anything else is refused each frame.
  float m_moveSpeed = 2;       ///< Run speed (m/s). [Limit: >= 0]
  float m_turnSpeed = 200;     ///< Tank-mode turn rate (deg/s). [Limit: >= 0]
  float m_jumpForce = 4;       ///< Jump impulse per kg (m/s). [Limit: >= 0]
  float m_groundRay = 0.15f;   ///< Reach of the ground probe below the feet (m). [Limit: > 0]

  bool grounded() const { return grounded_; }

  void start() override;
  void update() override;

 private:
  void tankUpdate(float v, float h, float speed, float dt);
  void directUpdate(float v, float h, float speed, float dt);
  void jumpAndLand();
  bool probeGround() const;

  Animator* animator_ = nullptr;
  Rigidbody* body_ = nullptr;
  bool grounded_ = false;
  bool wasGrounded_ = false;
  bool jumpHeld_ = false;
};

}  // namespace nl
