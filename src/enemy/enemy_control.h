#pragma once
// The enemy of a level: walks between patrol points on the navmesh with
// random pauses, looks for the player along one sight ray per frame, chases
// the player for a fixed window after every sighting and catches a player
// who comes within reach during a chase. A fast thrown object makes it dizzy
// for a while; a watchdog sends it back to its patrol when it stands still.
//
// Needs, on its own object: a NavMeshAgent, an Animator (float "WalkSpeed",
// bool "Dizzy"), an AudioSource and a trigger collider that thrown objects
// can enter. The scene holds one object tagged "Player" with the player
// controller.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/physics/physics_types.h"

namespace nl {

class Animator;
class AudioClip;
class AudioSource;
class Collider;
class FirstPersonController;
class GameObject;
class NavMeshAgent;
class PhysicsWorld;
class Transform;

class EnemyControl : public Component {
 public:
  static constexpr std::string_view kTypeName = "EnemyControl";
  static void describe(TypeBuilder<EnemyControl>& b);

  // Tuning the game's feel depends on; kept together so tests and the
  // benchmark read the same numbers.
  static constexpr float kWalkSpeed = 2;          ///< Patrol speed (m/s).
  static constexpr float kChaseSpeed = 5;         ///< Chase speed (m/s).
  static constexpr float kCatchDistance = 3.05f;  ///< Assigned before the first frame (m).
  static constexpr float kCatchStopDistance =
      3.2f;  ///< Agent stopping distance after a catch test passes (m).
  static constexpr float kBlindAngle = 161;       ///< Sight needs an angle below this (degrees).
  static constexpr float kWaypointReach = 0.51f;  ///< A patrol point is reached within this (m).
  static constexpr float kFootstepSpeed = 0.21f;  ///< Footsteps start above this speed (m/s).
  static constexpr float kFrozenSpeed = 0.1f;     ///< The freeze check acts below this speed (m/s).
  static constexpr float kStunSpeed = 2.8f;       ///< A thrown object must be faster (m/s).
  static constexpr float kStunMin = 2.8f, kStunMax = 7.2f;    ///< Dizzy time (s).
  static constexpr float kPauseMin = 1.1f, kPauseMax = 5.2f;  ///< Patrol pause (s).
  static constexpr float kFreezeCheckDelay = 8;               ///< (s)
  static constexpr float kChaseWindow = 13.5f;                ///< Chase after one sighting (s).
  static constexpr float kEyeHeight = 1;  ///< Sight ray origin above the position (m).

  // Fields in the order the level data and the inspector list them.
  std::vector<GameObject*> waypoints;  ///< Patrol points; only their positions are used (scene).
  GameObject* catchObject = nullptr;   ///< Hidden before the first frame, shown at a catch (scene).
  int waypointIndex = 0;               ///< Current patrol point. [0, waypoints.size())
  bool isPursuing = false;             ///< Running after the player; patrol suspended.
  bool isWaiting = false;              ///< Pausing at a patrol point.
  bool isStunned = false;              ///< Dizzy.
  bool isAlerted = false;              ///< Inside the chase window that follows a sighting.
  float sightDistance = 30;            ///< Length of the sight ray (m). [Limit: > 0] (scene)
  float catchDistance =
      kCatchDistance;  ///< Catch below this distance (m); reset before the first frame.
  AudioSource* footstepSource = nullptr;    ///< The audio source on this object.
  NavMeshAgent* agent = nullptr;            ///< The navigation agent on this object.
  Transform* playerTransform = nullptr;     ///< Transform of the object tagged "Player".
  Animator* animator = nullptr;             ///< The animator on this object.
  FirstPersonController* player = nullptr;  ///< Controller of the object tagged "Player".
  std::shared_ptr<AudioClip> footstepClip;  ///< The enemy's step sound (scene).
  /// Shown only while stunned (stars circling the head), so a stunned enemy
  /// reads as one at a glance; hidden before the first frame. (scene, optional)
  GameObject* stunMark = nullptr;

  /// Layers the sight ray meets: every layer but "PlayerLayer", "DoorLayer"
  /// and "FloorColidersLayer".
  LayerMask sightMask() const { return sightMask_; }
  /// GameOver calls this enemy has made (diagnostics and tests).
  int catchCount() const { return catchCount_; }

  // Per-frame steps, in the order update() runs them.
  void PlayFootsteps();
  void Patrol();
  void LookAndChase();

  // Timed sequences; each runs its first step at once when started.
  Sequence StunSequence();
  Sequence PatrolPauseSequence();
  Sequence FreezeCheckSequence();
  Sequence AlertSequence();

  void start() override;
  void update() override;
  /// The thrown-object test.
  void onTriggerEnter(Collider& other) override;

 private:
  /// Set-up found everything the enemy needs.
  bool ready() const { return player && agent && animator && footstepSource && physics_; }
  float agentSpeed() const;
  void setWalkSpeed(float v);
  /// Sets the agent's destination, skipping a re-plan when it already heads there.
  void headFor(const Vec3& target);
  /// The hit stands for the player: its object (or its body's) is the player
  /// object or a part of it.
  bool hitsPlayer(const RaycastHit& hit) const;
  /// No solid thing lies between the player's centre and this point of its sight volume.
  bool joinedToPlayer(const Vec3& point) const;
  float sightAngle(const Vec3& toPlayer) const;
  /// The first thing the eye ray meets that can hide the player, or the player.
  std::optional<RaycastHit> firstSeen(const Vec3& eye, const Vec3& direction) const;

  PhysicsWorld* physics_ = nullptr;
  LayerMask sightMask_;
  int catchCount_ = 0;
  bool headingSet_ = false;
  Vec3 heading_{0};
};

}  // namespace nl
