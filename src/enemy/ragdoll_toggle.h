#pragma once
// Switches a wandering character between its animated self and a heap of
// loose physics parts with the keyboard key R. Animated: every part's rigid
// body is kinematic and collides with nothing, and the animator, navigation
// agent and Agent run. Ragdoll: the parts fall freely after one random
// upward shove each, and those three components are switched off.
//
// Expects an Agent, an Animator and a NavMeshAgent on its object; the parts
// are the object and its shown descendants that carry a Rigidbody.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Transform;

class RagdollToggle : public Component {
 public:
  static constexpr std::string_view kTypeName = "RagdollToggle";
  static void describe(TypeBuilder<RagdollToggle>& b);

  /// Force scale drawn per part: 2000..5999 times (up + a point in the unit sphere) (N).
  static constexpr int kMinForce = 2000;
  static constexpr int kForceEnd = 6000;
  /// Drag of a part while it is loose (1/s).
  static constexpr float kLooseDrag = 1.0f;

  std::vector<Transform*> bodyParts;  ///< This object and its shown descendants (set-up).
  bool isRagdoll = false;             ///< Loose parts; starts animated.

  /// Back to animated: parts kinematic and without collisions, the actor's
  /// animator, navigation agent and Agent on.
  void DisableRagDoll();

  void start() override;
  void update() override;

 private:
  void EnableRagDoll();
  void setActorComponents(bool on);
  void collect(Transform& t);
};

}  // namespace nl
