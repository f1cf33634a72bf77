// Ray, sphere and capsule queries against the Bullet world.

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace nl {

using detail::BodyEntry;
using detail::Proxy;
using detail::SweepHit;
using detail::toBt;
using detail::toNl;

namespace {

// Works only for objects that are in the world, because their user pointer is set to a Proxy just
// before they are added.
const Proxy& proxyOf(const btCollisionObject* o) {
  return *static_cast<const Proxy*>(o->getUserPointer());
}

// The test shared by the public queries: layer mask, trigger choice and an optional set of objects
// to pass over.
struct QueryFilter {
  LayerMask mask;
  bool hitTriggers = true;
  const std::unordered_set<const btCollisionObject*>* skip = nullptr;

  bool accepts(const btCollisionObject* o) const {
    const Proxy& p = proxyOf(o);
    // A body without solid parts has no collider in its proxy. Refusing it here is what lets
    // makeHit use the collider without a null test.
    if (!p.collides || !p.collider) return false;
    if (!mask.contains(p.layer)) return false;
    if (p.trigger && !hitTriggers) return false;
    return !skip || !skip->contains(o);
  }
};

// For a hit on a rigid body's compound, Bullet reports the child's index;
// that names the collider.
Collider* colliderOf(const btCollisionObject* o, int childIndex) {
  const Proxy& p = proxyOf(o);
  // Children of the compound are added in the order of parts, so the child index is also the index
  // into parts. Triggers on a body have Bullet objects of their own, and their proxy already names
  // the right collider.
  if (p.body && !p.trigger && p.body->entry()) {
    const BodyEntry& b = *p.body->entry();
    if (childIndex >= 0 && childIndex < static_cast<int>(b.parts.size()))
      return b.parts[static_cast<size_t>(childIndex)]->collider;
  }
  return p.collider;
}

RaycastHit makeHit(const btCollisionObject* o, int child, const btVector3& point,
                   const btVector3& normal, float distance) {
  RaycastHit h;
  h.collider = colliderOf(o, child);
  h.rigidbody = h.collider->attachedRigidbody();
  h.point = toNl(point);
  const btScalar len = normal.length();
  // A zero-length normal cannot be normalised, so straight up stands in and the result is still
  // unit length.
  h.normal = len > 0 ? toNl(normal / len) : Vec3(0, 1, 0);
  h.distance = distance;
  return h;
}

// Ray hits starting inside a shape are dropped, as the game expects a ray
// from inside its own collider (the enemy's eyes) to see past it.
constexpr float kInsideEpsilon = 1e-5f;

// Gathers ray hits in one of two ways. With all set, the closest fraction is left alone so Bullet
// keeps reporting farther objects; otherwise it shrinks with each hit and Bullet skips what lies
// behind.
struct RayCollect : btCollisionWorld::RayResultCallback {
  RayCollect(const btVector3& f, const btVector3& t, float len, QueryFilter q, bool a)
      : from(f), to(t), length(len), filter(q), all(a) {
    // Triangles met from behind are ignored, so a ray can leave a mesh through the back of its
    // faces.
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // The fraction runs from 0 to 1 along the ray: 0.25 on a 20 m ray is 5 m.
    const float distance = static_cast<float>(r.m_hitFraction) * length;
    // Returning the unchanged fraction drops this hit without shortening the ray, so shapes
    // farther on are still found.
    if (distance <= kInsideEpsilon) return m_closestHitFraction;
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a static mesh this is a triangle number, not a child index. It does no harm there, as
    // colliderOf reads it only for objects that belong to a body.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btVector3 point = from.lerp(to, r.m_hitFraction);
    hits.push_back(makeHit(r.m_collisionObject, child, point, normal, distance));
    if (all) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
  btVector3 from, to;
  float length;
  QueryFilter filter;
  bool all;
  std::vector<RaycastHit> hits;
};

// Keeps only the nearest hit of a moving convex shape. The accept function must be set before the
// sweep, since calling an empty one throws.
struct SweepCollect : btCollisionWorld::ConvexResultCallback {
  SweepCollect(const btVector3& f, const btVector3& t) : from(f), to(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the sweep leaves or grazes does not stop it.
    if (normal.dot(to - from) >= -1e-6f * (to - from).length()) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // In spite of the field's name this is a world position; Bullet's own closest-hit callback
    // reads it the same way.
    point = r.m_hitPointLocal;
    hitNormal = normal;
    return r.m_hitFraction;
  }
  std::function<bool(const btCollisionObject*)> accept;
  btVector3 from, to;
  const btCollisionObject* object = nullptr;
  int child = -1;
  btVector3 point{0, 0, 0}, hitNormal{0, 1, 0};
};

// Gathers the objects that overlap one test object, along with the single deepest contact. The
// caller must set self before the test, because it tells the two sides of a contact apart.
struct OverlapCollect : btCollisionWorld::ContactResultCallback {
  explicit OverlapCollect(std::function<bool(const btCollisionObject*)> f) : accept(std::move(f)) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Contacts that merely touch or still have a gap do not count as overlap.
    if (cp.getDistance() >= 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    touched.insert(other);
    // normalWorldOnB points from B towards A; the push moves `self` out.
    const btVector3 n =
        a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    // Contacts are not added up: with depths of 0.02 and 0.05, only 0.05 and its direction remain.
    if (-cp.getDistance() > depth) {
      depth = static_cast<float>(-cp.getDistance());
      push = n;
    }
    return 0;
  }
  std::function<bool(const btCollisionObject*)> accept;
  const btCollisionObject* self = nullptr;
  std::unordered_set<const btCollisionObject*> touched;
  float depth = 0;
  btVector3 push{0, 0, 0};
};

// Writing the distance test as a negated comparison also catches NaN, which fails any comparison.
// An infinite distance passes and is shortened by the callers.
bool badQuery(const Vec3& origin, const Vec3& direction, float maxDistance) {
  if (!std::isfinite(origin.x + origin.y + origin.z) || glm::length(direction) < 1e-12f ||
      !(maxDistance > 0)) {
    return true;
  }
  return false;
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, LayerMask mask,
                                                 TriggerMode triggers) const {
  if (badQuery(origin, direction, maxDistance)) return {};
  // An endless ray stops at a far but finite point so Bullet's maths stays finite.
  const float length = std::min(maxDistance, 1e5f);
  const Vec3 dir = glm::normalize(direction);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  QueryFilter q{mask, triggers == TriggerMode::UseDefault ? settings_.queriesHitTriggers
                                                          : triggers == TriggerMode::Hit};
  RayCollect cb(from, to, length, q, true);
  impl_->world->rayTest(from, to, cb);
  // Bullet visits objects in the order of its bounding-box tree, not by distance, so the list has
  // to be sorted afterwards.
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // The list is a member of a local object, so without the explicit move it would be copied.
  return std::move(cb.hits);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                TriggerMode triggers) const {
  if (badQuery(origin, direction, maxDistance)) return std::nullopt;
  const float length = std::min(maxDistance, 1e5f);
  const Vec3 dir = glm::normalize(direction);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  QueryFilter q{mask, triggers == TriggerMode::UseDefault ? settings_.queriesHitTriggers
                                                          : triggers == TriggerMode::Hit};
  RayCollect cb(from, to, length, q, false);
  impl_->world->rayTest(from, to, cb);
  if (cb.hits.empty()) return std::nullopt;
  // The list may hold several hits even in nearest mode, since a far object can be reported before
  // a nearer one.
  return *std::min_element(
      cb.hits.begin(), cb.hits.end(),
      [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Works in two passes with the same filter: a contact test at the start finds what already
// overlaps, then the sweep ignores those objects. The result's distance is how far the sphere's
// centre travels, not the distance from the origin to the contact point.
std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius,
                                                   const Vec3& direction, float maxDistance,
                                                   LayerMask mask, TriggerMode triggers) const {
  if (badQuery(origin, direction, maxDistance) || !(radius > 0)) return std::nullopt;
  const float length = std::min(maxDistance, 1e5f);
  const Vec3 dir = glm::normalize(direction);
  QueryFilter q{mask, triggers == TriggerMode::UseDefault ? settings_.queriesHitTriggers
                                                          : triggers == TriggerMode::Hit};
  btSphereShape sphere(radius);
  // What the sphere overlaps where it starts is not reported (the caster's own body).
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(origin)));
  OverlapCollect start([&](const btCollisionObject* o) { return q.accepts(o); });
  start.self = &probe;
  impl_->world->contactTest(&probe, start);
  // Both accept functions hold q by reference, so setting skip here affects the sweep but not the
  // test already done. Skipping goes by Bullet object: overlapping one solid part of a body hides
  // its other solid parts too.
  q.skip = &start.touched;

  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  SweepCollect cb(from, to);
  cb.accept = [&](const btCollisionObject* o) { return q.accepts(o); };
  impl_->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), cb);
  if (!cb.object) return std::nullopt;
  return makeHit(cb.object, cb.child, cb.point, cb.hitNormal,
                 static_cast<float>(cb.m_closestHitFraction) * length);
}

// Unlike the public casts this uses the layer matrix of the capsule's own layer instead of a mask,
// and it always passes through triggers.
SweepHit PhysicsWorld::Impl::sweepCapsule(const btConvexShape& shape, const Vec3& from,
                                          const Vec3& to, const Proxy& self) const {
  SweepHit out;
  // A sweep this short has no usable direction, so it counts as meeting nothing.
  if (glm::length(to - from) < 1e-7f) return out;
  SweepCollect cb(toBt(from), toBt(to));
  cb.accept = [&](const btCollisionObject* o) {
    const Proxy& p = proxyOf(o);
    return &p != &self && p.collides && !p.trigger && p.collider &&
           owner.settings_.layersCollide(self.layer, p.layer);
  };
  world->convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), toBt(from)),
                         btTransform(btQuaternion::getIdentity(), toBt(to)), cb);
  if (!cb.object) return out;
  // A share of the way between from and to, not metres.
  out.fraction = static_cast<float>(cb.m_closestHitFraction);
  out.point = toNl(cb.point);
  const btScalar len = cb.hitNormal.length();
  out.normal = len > 0 ? toNl(cb.hitNormal / len) : Vec3(0, 1, 0);
  out.proxy = &proxyOf(cb.object);
  out.collider = colliderOf(cb.object, cb.child);
  return out;
}

// Finds the offset that frees the capsule from solid shapes, in at most four passes. Each pass
// tests the current place and moves out along the deepest contact only, so in a corner one wall is
// dealt with first and the next pass handles the other. The transform of the capsule object is
// overwritten on the way; the result is the returned offset.
Vec3 PhysicsWorld::Impl::depenetrate(btCollisionObject& capsule, const Proxy& self,
                                     Vec3 center) const {
  const Vec3 start = center;
  for (int i = 0; i < 4; ++i) {
    capsule.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollect cb([&](const btCollisionObject* o) {
      const Proxy& p = proxyOf(o);
      return &p != &self && p.collides && !p.trigger && p.collider &&
             owner.settings_.layersCollide(self.layer, p.layer);
    });
    cb.self = &capsule;
    world->contactTest(&capsule, cb);
    if (cb.depth <= 1e-4f) break;
    // The small extra leaves a gap behind: a depth of 0.05 moves the centre by 0.0501, so the same
    // contact is not found again through rounding.
    center += toNl(cb.push) * (cb.depth + 1e-4f);
  }
  return center - start;
}

}  // namespace nl
