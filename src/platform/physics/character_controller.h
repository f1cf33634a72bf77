#pragma once
// The character capsule: an upright capsule moved by collide-and-slide over
// convex sweeps. It is not pushed by anything; it climbs steps up to
// stepOffset and slopes up to slopeLimit, and reports which of its sides
// touched something. It is also a collider: rays hit it and triggers see it.

#include <string_view>

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"

namespace nl {

class CharacterController : public Collider {
 public:
  static constexpr std::string_view kTypeName = "CharacterController";
  static void describe(TypeBuilder<CharacterController>& b) {
    b.field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .range(0, 100)
        .field("height", &CharacterController::height)
        .range(0, 100)
        .field("stepOffset", &CharacterController::stepOffset)
        .range(0, 100)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .range(0, 180)
        .field("skinWidth", &CharacterController::skinWidth)
        .range(0, 10)
        .field("minMoveDistance", &CharacterController::minMoveDistance)
        .range(0, 10);
  }

  float radius = 0.5f;           ///< (m). [Limit: > 0]
  float height = 2.0f;           ///< Tip to tip (m); raised to 2 × radius when smaller.
  float stepOffset = 0.3f;       ///< Highest step climbed without jumping (m). [Limit: 0..height]
  float slopeLimit = 45.0f;      ///< Steepest walkable slope (degrees). [Limit: 0..90]
  float skinWidth = 0.02f;       ///< Gap kept to surfaces (m). [Limit: > 0, well below radius]
  float minMoveDistance = 0.0f;  ///< Shorter moves are skipped (m). [Limit: >= 0]

  /// Moves by a world displacement (m), sliding along what it meets; sends
  /// onControllerColliderHit for each touched collider, then returns the flags.
  CollisionFlags move(const Vec3& displacement);
  /// The last move touched ground.
  bool isGrounded() const { return flags_.below(); }
  CollisionFlags collisionFlags() const { return flags_; }
  /// Distance actually moved by the last move divided by its frame time (m/s).
  Vec3 velocity() const { return velocity_; }

  /// World position of the capsule's centre.
  Vec3 worldCenter() const;
  /// Distance from the centre to either tip (m).
  float halfHeight() const;

  ShapeDesc shapeDesc() const override;

 private:
  CollisionFlags flags_;
  Vec3 velocity_{0};
};

}  // namespace nl
