#pragma once
// The physics service: a Bullet world holding every enabled collider and
// rigid body of the loaded scenes. Each physics step it takes the moved
// transforms, steps 0.02 s, writes the dynamic bodies back and then delivers
// the trigger enter and exit calls that the step found.
//
// Queries see the poses of the last step (or of the last syncTransforms()),
// plus colliders added since.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace nl {

class Collider;
class Rigidbody;
class CharacterController;
namespace detail {
struct ColliderEntry;
}

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};      ///< (m/s²)
  bool queriesHitTriggers = true;  ///< Default for TriggerMode::UseDefault.
  /// Row i, bit j: layers i and j collide. Symmetric; all collide by default.
  std::array<std::uint32_t, 32> collides = [] {
    std::array<std::uint32_t, 32> a{};
    a.fill(0xffffffffu);
    return a;
  }();

  void setLayersCollide(int a, int b, bool on);
  bool layersCollide(int a, int b) const;
};

class PhysicsWorld : public Subsystem {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const { return settings_; }
  Vec3 gravity() const { return settings_.gravity; }
  void setGravity(const Vec3& g);
  bool queriesHitTriggers() const { return settings_.queriesHitTriggers; }
  void setQueriesHitTriggers(bool on) { settings_.queriesHitTriggers = on; }
  bool layersCollide(int a, int b) const { return settings_.layersCollide(a, b); }
  /// Changes the matrix; pairs already touching are looked at again.
  void setLayersCollide(int a, int b, bool on);

  /// Closest hit along a ray. `direction` need not be unit length. Colliders
  /// that contain the origin are not reported.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = kInfinity, LayerMask mask = {},
                                    TriggerMode triggers = TriggerMode::UseDefault) const;
  /// Every hit along a ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = kInfinity, LayerMask mask = {},
                                     TriggerMode triggers = TriggerMode::UseDefault) const;
  /// Closest hit of a swept sphere. Colliders the sphere overlaps at the start
  /// are not reported.
  std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance = kInfinity, LayerMask mask = {},
                                       TriggerMode triggers = TriggerMode::UseDefault) const;

  /// Takes moved transforms into the world now instead of at the next step.
  void syncTransforms();
  /// The physics step (Subsystem).
  void fixedStep(float dt) override;
  /// Inside the Bullet step; the world refuses changes then.
  bool stepping() const { return stepping_; }

  /// Number of registered colliders and bodies (diagnostics).
  int colliderCount() const;
  int bodyCount() const;

  // Engine side, called by the components.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  /// Rebuilds a body's Bullet state after a kinematic, mass or detection change.
  void refreshBody(Rigidbody& rb);
  void refreshCollider(Collider& c);

  struct Impl;
  Impl& impl() { return *impl_; }
  /// Steps only the Bullet world, without syncs or calls (benchmarks).
  void stepBulletOnly(float dt);

 private:
  bool refuseWhileStepping(const char* what) const;
  void placeColliderNow(detail::ColliderEntry& e);
  /// Takes a collider out of the world without ending its overlaps.
  void detachCollider(Collider& c);

  PhysicsSettings settings_;
  std::unique_ptr<Impl> impl_;
  bool stepping_ = false;
};

/// Reads content/config/layers.toml: `[layers]` with `8 = "DoorMainLayer"`
/// lines. Returns the error (file, line, column), empty on success; the
/// table is changed only when the whole file is good.
[[nodiscard]] std::string loadLayerTable(const std::string& path, LayerTable& layers);

struct PhysicsSettingsResult {
  PhysicsSettings settings;
  std::string error;  ///< Empty on success.
};
/// Reads content/config/physics.toml (gravity, queries_hit_triggers and
/// `[collisions] ignore = [["A", "B"], ...]` with layer names of `layers`).
[[nodiscard]] PhysicsSettingsResult loadPhysicsSettings(const std::string& path,
                                                        const LayerTable& layers);

}  // namespace nl
