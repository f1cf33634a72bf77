#pragma once
// Plain result and option types of the physics service, shared by the world,
// the colliders and the character capsule. No Bullet type appears here.

#include <cstdint>

#include "platform/core/math.h"

namespace nl {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

/// Whether a query reports trigger colliders.
enum class TriggerMode {
  UseDefault,  ///< The project setting (physics.toml `queries_hit_triggers`).
  Hit,
  Ignore,
};

/// How addForce / addImpulse read their vector.
enum class ForceMode {
  Force,           ///< Newtons, applied over the next physics step.
  Acceleration,    ///< m/s², mass ignored, over the next step.
  Impulse,         ///< N·s, applied at once.
  VelocityChange,  ///< m/s, applied at once, mass ignored.
};

/// One hit of a ray or sphere cast.
struct RaycastHit {
  Collider* collider = nullptr;    ///< The collider that was hit. Never null in a result.
  Rigidbody* rigidbody = nullptr;  ///< The rigid body that collider belongs to, if any.
  Vec3 point{0};                   ///< World point of contact (m).
  Vec3 normal{0, 1, 0};            ///< Surface normal at the point, unit length.
  float distance = 0;              ///< Distance along the cast (m). [>= 0]

  /// The hit collider's object.
  GameObject& gameObject() const;
  /// The rigid body's object when the collider has one, else the collider's object.
  Transform& transform() const;
};

/// Which sides of the character capsule touched something during a move.
struct CollisionFlags {
  enum Bits : std::uint8_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };
  std::uint8_t bits = kNone;

  bool none() const { return bits == kNone; }
  bool sides() const { return (bits & kSides) != 0; }
  bool above() const { return (bits & kAbove) != 0; }
  bool below() const { return (bits & kBelow) != 0; }
  /// Only the ground was touched.
  bool onlyBelow() const { return bits == kBelow; }
  bool operator==(const CollisionFlags&) const = default;
};

/// Sent to the components of a character capsule's object, once per touched
/// collider per move.
struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;    ///< The touched collider.
  Rigidbody* rigidbody = nullptr;  ///< Its rigid body; null for static geometry.
  Vec3 point{0};                   ///< World contact point (m).
  Vec3 normal{0, 1, 0};            ///< Surface normal at the point.
  Vec3 moveDirection{0};           ///< Unit direction of the requested move.
  float moveLength = 0;            ///< Distance travelled when the hit happened (m).

  GameObject& gameObject() const;
};

}  // namespace nl
