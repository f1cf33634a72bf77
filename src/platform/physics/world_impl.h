#pragma once
// Private to platform/physics: the Bullet side of the world. Nothing outside
// this folder includes it.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace nl {
class Collider;
class Rigidbody;
class CharacterController;
}  // namespace nl

namespace nl::detail {

inline btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 toNl(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat toNl(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

/// What the pair filter and the queries need to know about one Bullet object;
/// every btCollisionObject's user pointer points at one.
struct Proxy {
  Collider* collider = nullptr;  ///< Collider reported for this object (a body's first part).
  Rigidbody* body = nullptr;     ///< Rigid body it moves with, if any.
  int layer = 0;
  bool trigger = false;
  bool moving = false;   ///< Rigid body (any kind) or character capsule.
  bool dynamic = false;  ///< Non-kinematic rigid body.
  bool collides = true;  ///< Off with detectCollisions off or with nothing to collide.
  bool controller = false;
};

struct BodyEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  BodyEntry* body = nullptr;  ///< Set when this is a solid part of a rigid body's compound.
  Rigidbody* attached = nullptr;
  std::unique_ptr<btStridingMeshInterface> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  ///< Own Bullet object; null for body parts.
  Proxy proxy;
  unsigned version = ~0u;  ///< Transform version last taken into Bullet.
  Vec3 scale{1};
  bool inWorld = false;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> parts;
  std::vector<ColliderEntry*> triggers;  ///< Trigger colliders following this body.
  Proxy proxy;
  unsigned version = ~0u;
  bool inWorld = false;
};

/// A trigger overlap between two colliders: the trigger first (by address when both are).
struct Overlap {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool operator==(const Overlap&) const = default;
};
struct OverlapHash {
  size_t operator()(const Overlap& o) const {
    return std::hash<const void*>()(o.a) ^ (std::hash<const void*>()(o.b) * 31u);
  }
};

/// A broadphase pair with a trigger on one side, as last tested for overlap.
/// The poses let a pair whose two sides have not moved keep its answer.
struct TriggerPair {
  const btCollisionObject* a = nullptr;
  const btCollisionObject* b = nullptr;
  btTransform poseA;
  btTransform poseB;
  bool touching = false;
};

/// A hit of a sweep against the world, in Bullet-free terms.
struct SweepHit {
  float fraction = 1;
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  const Proxy* proxy = nullptr;
  Collider* collider = nullptr;
};

}  // namespace nl::detail

namespace nl {

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  bool pairWanted(const detail::Proxy& a, const detail::Proxy& b) const;
  /// Adds or re-adds a Bullet object with the filter state of its proxy.
  void insert(btCollisionObject& o, detail::Proxy& p, bool& inWorld);
  void erase(btCollisionObject& o, bool& inWorld);
  void rebuildBody(detail::BodyEntry& e);
  void placeCollider(detail::ColliderEntry& e);
  void syncPoses();
  void writeBack();
  /// Overlap test of one trigger pair of this step (from the near callback).
  void testTriggerPair(const btCollisionObject& a, const btCollisionObject& b);
  /// Whether two objects' shapes meet: convex and compound shapes by GJK,
  /// anything else by a one-off contact test.
  bool shapesTouch(const btCollisionObject& a, const btCollisionObject& b) const;
  /// Forgets the trigger pairs of an object leaving the world.
  void forgetTriggerPairs(const btCollisionObject& o);
  void collectOverlaps();
  void deliver(const std::vector<detail::Overlap>& list, bool enter);
  /// Ends every overlap of `c` now, with exit calls on both sides.
  void endOverlapsOf(Collider& c);
  /// The capsule's sweep: closest blocking hit from `from` to `to` for `self`.
  detail::SweepHit sweepCapsule(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                const detail::Proxy& self) const;
  /// Pushes `center` out of anything the capsule overlaps; returns the push.
  Vec3 depenetrate(btCollisionObject& capsule, const detail::Proxy& self, Vec3 center) const;

  PhysicsWorld& owner;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unordered_map<Collider*, std::unique_ptr<detail::ColliderEntry>> colliders;
  std::unordered_map<Rigidbody*, std::unique_ptr<detail::BodyEntry>> bodies;
  std::vector<detail::Overlap> overlaps;  ///< Current trigger overlaps.
  /// Trigger pairs tested by the last step and by the current one, sorted by (a, b).
  std::vector<detail::TriggerPair> triggerPairs, nextTriggerPairs;
  bool delivering = false;
};

}  // namespace nl
