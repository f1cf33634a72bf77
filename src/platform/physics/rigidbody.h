#pragma once
// A simulated body. It moves the colliders on its own object: the world
// steps it and writes its pose back to the object's transform. A kinematic
// body follows its transform instead and pushes dynamic bodies aside.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace nl {

class PhysicsWorld;
namespace detail {
struct BodyEntry;
}

class Rigidbody : public Component {
 public:
  static constexpr std::string_view kTypeName = "Rigidbody";
  static void describe(TypeBuilder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass_)
        .range(0, 1e6)
        .field("drag", &Rigidbody::drag_)
        .range(0, 1e4)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .range(0, 1e4)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("detectCollisions", &Rigidbody::detectCollisions_);
  }

  static constexpr float kMinMass = 1e-7f;

  float mass() const { return mass_; }
  /// (kg). [Limit: >= 1e-7; smaller values, 0 included, are raised to it]
  void setMass(float kg);
  float drag() const { return drag_; }
  /// Linear drag (1/s): speed falls by 1 / (1 + drag × dt) per step. [Limit: >= 0]
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  /// Angular drag (1/s), as drag. [Limit: >= 0]
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  /// A kinematic body follows its transform and is not moved by forces.
  void setKinematic(bool on);
  bool detectCollisions() const { return detectCollisions_; }
  /// Off: the body neither touches nor is found by queries (it still falls).
  void setDetectCollisions(bool on);

  /// World linear velocity (m/s).
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  /// World angular velocity (rad/s).
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  /// Force at a world point: also turns the body about its centre of mass.
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addImpulse(const Vec3& j) { addForce(j, ForceMode::Impulse); }
  void addImpulseAtPosition(const Vec3& j, const Vec3& worldPoint) {
    addForceAtPosition(j, worldPoint, ForceMode::Impulse);
  }
  /// Teleports the body (also moves the transform).
  void movePosition(const Vec3& p);
  /// At rest for two seconds, kinematic or not; moving or pushing it wakes it.
  bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

  // Engine side.
  detail::BodyEntry* entry() const { return entry_; }
  void setEntry(detail::BodyEntry* e) { entry_ = e; }

 private:
  PhysicsWorld* world() const;
  void applyToBody();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  Vec3 velocity_{0};  ///< Kept while the body is not in a world.
  Vec3 angularVelocity_{0};
  detail::BodyEntry* entry_ = nullptr;
};

}  // namespace nl
