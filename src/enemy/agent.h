#pragma once
// A decorative humanoid that wanders the navmesh: it picks a random reachable
// point, walks there with its locomotion animation (the animation's root
// motion moves it; the navigation agent only steers), waits up to four
// seconds and picks the next one. About half of them carry an object in the
// right hand and now and then play the "shoot" recoil.
//
// Needs, on the same object, a NavMeshAgent and an Animator whose controller
// has the humanoid locomotion states and a right-hand bone
// (content/anim/humanoid_locomotion.toml); armed agents need weaponTemplate.

#include <memory>
#include <string_view>

#include "enemy/locomotion_driver.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"

namespace nl {

class Animator;
class NavMeshAgent;

class Agent : public Component {
 public:
  static constexpr std::string_view kTypeName = "Agent";
  static void describe(TypeBuilder<Agent>& b);

  /// Chance in 100 of carrying something: draws of 51..99 out of 0..99 arm.
  static constexpr int kArmedFrom = 51;
  /// Shortest and one past the longest wander radius (m).
  static constexpr int kMinRadius = 5;
  static constexpr int kRadiusEnd = 60;
  /// Longest wait at a reached destination (s).
  static constexpr float kMaxWait = 4.0f;
  /// Navigation areas searched for a destination (bit 0: walkable).
  static constexpr int kAreaMask = 1;

  std::shared_ptr<ObjectTemplate> weaponTemplate;  ///< Put into the right hand when armed. (scene)
  NavMeshAgent* agent = nullptr;                   ///< On this object (set-up).
  Animator* animator = nullptr;                    ///< On this object (set-up).
  std::unique_ptr<LocomotionDriver> locomotion;    ///< Drives `animator` (set-up).
  bool hasArrived = false;                         ///< Destination reached; a new one is scheduled.
  bool isArmed = false;                            ///< Holds an instance of weaponTemplate.

  /// Walks towards a random navmesh point 5..59 m away; scheduled by name.
  void SetRandomDestination();

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void UpdateLocomotion();
  bool HasReachedDestination() const;
  /// Root motion of the animator's frame, handed to the navigation agent.
  void OnAnimatorMove();
  void Arm();

  Ref<Animator> handlerOn_;  ///< Animator our root-motion handler is set on.
};

}  // namespace nl
