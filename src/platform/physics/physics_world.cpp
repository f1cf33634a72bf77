/*
 * Runs the Bullet simulation for scene objects and keeps both sides in step. Bullet objects point
 * back to a Proxy, and the pair filter, trigger test and queries decide from its layer and flags.
 * Solid colliders on a rigid body join its compound shape, while triggers and colliders without a
 * body use objects of their own. A fixed step copies moved transforms in, steps Bullet, writes
 * awake dynamic bodies back, and last turns changes in trigger contact into enter and exit calls.
 * Adding, removing or changing colliders and bodies is refused while Bullet steps.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace nl {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::Overlap;
using detail::Proxy;
using detail::toBt;
using detail::toNl;

GameObject& RaycastHit::gameObject() const {
  return collider->gameObject();
}
Transform& RaycastHit::transform() const {
  return rigidbody ? rigidbody->transform() : collider->transform();
}
GameObject& ControllerHit::gameObject() const {
  return collider->gameObject();
}

// The matrix is kept symmetric: for layers 3 and 5, bit 5 of row 3 and bit 3 of row 5 change
// together. Layers outside 0 to 31 are ignored.
void PhysicsSettings::setLayersCollide(int a, int b, bool on) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  const auto ua = static_cast<unsigned>(a), ub = static_cast<unsigned>(b);
  if (on) {
    collides[ua] |= 1u << ub;
    collides[ub] |= 1u << ua;
  } else {
    collides[ua] &= ~(1u << ub);
    collides[ub] &= ~(1u << ua);
  }
}

bool PhysicsSettings::layersCollide(int a, int b) const {
  // Must come before the shift, which is undefined for counts past the word size. An unknown layer
  // collides with nothing.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (collides[static_cast<unsigned>(a)] >> static_cast<unsigned>(b) & 1u) != 0;
}

namespace {

const Proxy& proxyOf(const btCollisionObject* o) {
  return *static_cast<const Proxy*>(o->getUserPointer());
}

// Bullet asks this for every new broadphase pair; it replaces Bullet's own
// group/mask test so that our layer matrix and trigger rules decide.
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(const PhysicsWorld::Impl& w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return world.pairWanted(proxyOf(a), proxyOf(b));
  }
  const PhysicsWorld::Impl& world;
};

// Trigger pairs skip Bullet's narrow phase: they only need a yes or no,
// not contact manifolds kept up every step.
struct TriggerDispatcher : btCollisionDispatcher {
  TriggerDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& w)
      : btCollisionDispatcher(config), world(w) {
    setNearCallback(&TriggerDispatcher::nearCallback);
  }
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                           const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // The answer goes into the world's own pair list instead of a contact manifold, so Bullet's
    // solver never sees trigger pairs.
    if (proxyOf(a).trigger || proxyOf(b).trigger) {
      static_cast<TriggerDispatcher&>(d).world.testTriggerPair(*a, *b);
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }
  PhysicsWorld::Impl& world;
};

// Compares exactly, without tolerance. Even the smallest move makes the pair be tested again, so
// slow drift cannot hide behind an old answer.
bool samePose(const btTransform& x, const btTransform& y) {
  return x.getOrigin() == y.getOrigin() && x.getBasis()[0] == y.getBasis()[0] &&
         x.getBasis()[1] == y.getBasis()[1] && x.getBasis()[2] == y.getBasis()[2];
}

// Whether two convex shapes overlap, margins included. Plain GJK on the
// shapes' cores answers almost every case; the depth is never needed.
bool convexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                 const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  // True means the cores are apart, and the distance is measured without margins. A sphere's core
  // is its centre and its margin the radius, so two spheres of radius 0.5 with centres 0.9 apart
  // touch, since 0.9 is below 1.0.
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r))
    return r.distance <= a.getMargin() + b.getMargin();
  if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
  // GJK gave up (a degenerate case): the full pair detector decides.
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  // This distance already includes the margins, so zero or less means touching.
  return out.m_hasResult && out.m_distance <= 0;
}

// Whether two shapes meet; false with `unsure` set when a side is neither
// convex nor a compound of convex parts.
bool shapesMeet(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                const btTransform& tb, bool& unsure) {
  // Each child is placed in the world by chaining its transform onto the compound's, and one
  // touching child is enough. A compound without children meets nothing.
  if (a.isCompound()) {
    const auto& c = static_cast<const btCompoundShape&>(a);
    for (int i = 0; i < c.getNumChildShapes(); ++i)
      if (shapesMeet(*c.getChildShape(i), ta * c.getChildTransform(i), b, tb, unsure)) return true;
    return false;
  }
  // Swapping the sides lets the branch above unpack the second compound too; touching does not
  // depend on the order.
  if (b.isCompound()) return shapesMeet(b, tb, a, ta, unsure);
  if (!a.isConvex() || !b.isConvex()) {
    // Once set, the flag stays set while other children are tried. It matters only if the final
    // answer is false, because a convex pair that touches settles the question.
    unsure = true;
    return false;
  }
  return convexTouch(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b),
                     tb);
}

struct TouchCallback : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (p.getDistance() <= 0) touching = true;
    return 0;
  }
  bool touching = false;
};

// Bullet's damping is a fraction lost per second; drag here is the usual
// game-engine drag, v /= (1 + drag × dt) every step.
btScalar dampingFromDrag(float drag) {
  if (drag <= 0) return 0;
  // Bullet multiplies velocity by (1 - damping)^dt, so the wanted factor per step is raised to the
  // number of steps in a second. With a step of 0.02 s, drag 1 gives 1/1.02 = 0.980 per step,
  // 0.372 after 50 steps, and so a damping of 0.628.
  const double perStep = 1.0 / (1.0 + drag * Time::kFixedStep);
  return static_cast<btScalar>(
      std::clamp(1.0 - std::pow(perStep, 1.0 / Time::kFixedStep), 0.0, 1.0));
}

Vec3 absScale(const Transform& t) {
  return glm::abs(t.lossyScale());
}

// Builds the Bullet shape with the object's scale worked in, since a Bullet transform carries no
// scale. Convex sizes are kept at 1e-3 or more so that a zero size or scale does not give a flat
// shape. Returns null for a mesh without a whole triangle.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& d, const Vec3& s,
                                            std::unique_ptr<btStridingMeshInterface>& mesh) {
  switch (d.kind) {
    case ShapeDesc::Kind::Box:
      return std::make_unique<btBoxShape>(toBt(glm::max(d.halfExtents * s, Vec3(1e-3f))));
    case ShapeDesc::Kind::Sphere:
      // A sphere cannot be stretched, so the largest scale counts: radius 0.5 with scale (1, 2, 3)
      // gives 1.5.
      return std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), 1e-3f));
    case ShapeDesc::Kind::Capsule: {
      const int axis = std::clamp(d.axis, 0, 2);
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
      const float r = std::max(d.radius * across, 1e-3f);
      // Bullet wants only the straight part between the round ends. Height 2 and radius 0.5 leave
      // 1; with an X scale of 3 on a Y capsule the radius becomes 1.5, the result would be -1, and
      // 0 is used.
      const float cyl = std::max(d.height * s[axis] - 2 * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
      return std::make_unique<btCapsuleShape>(r, cyl);
    }
    case ShapeDesc::Kind::Mesh: {
      if (!d.vertices || !d.indices || d.indices->size() < 3) return nullptr;
      // The arrays stay owned by the MeshCollider; Bullet only points at them.
      auto arrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(d.indices->size() / 3),
          reinterpret_cast<int*>(const_cast<std::uint32_t*>(d.indices->data())),
          static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(d.vertices->size()),
          const_cast<btScalar*>(&d.vertices->data()->x), static_cast<int>(sizeof(Vec3)));
      arrays->setScaling(toBt(s));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
      // The shape keeps a bare pointer to these arrays, so the caller must hold them for as long
      // as the shape exists.
      mesh = std::move(arrays);
      return shape;
    }
  }
  return nullptr;
}

btTransform poseOf(const Transform& t) {
  return btTransform(toBt(glm::normalize(t.rotation())), toBt(t.position()));
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<TriggerDispatcher>(config.get(), *this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), config.get());
  filter = std::make_unique<PairFilter>(*this);
  // Set before the first object is added, because pairs formed earlier would not have passed
  // through the filter.
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  // Static geometry gets its bounds updated only when it moves (syncPoses).
  world->setForceUpdateAllAabbs(false);
  // Reads the owner's settings, so those must be initialised before this object is created.
  world->setGravity(toBt(o.settings_.gravity));
}

PhysicsWorld::Impl::~Impl() {
  // Components that are still registered keep no pointer into a dead world.
  for (auto& [c, e] : colliders) {
    // Parts of a body and empty meshes have no object of their own, hence the null test.
    if (e->object && e->inWorld) world->removeCollisionObject(e->object.get());
    c->setEntry(nullptr);
  }
  for (auto& [rb, e] : bodies) {
    if (e->inWorld) world->removeRigidBody(e->body.get());
    rb->setEntry(nullptr);
  }
}

namespace {

// A trigger volume on the capsule's own object or below it (the player's
// sight volume) moves with the capsule, so the two would overlap for ever.
// Bodies carried below the capsule still meet it.
bool ridesWith(const Proxy& capsule, const Proxy& other) {
  if (!capsule.controller || !capsule.collider || !other.collider || !other.trigger || other.body)
    return false;
  // The walk starts at the trigger's own object and goes up through its parents, so a trigger on
  // the capsule's object or at any depth below it is found.
  const Transform* root = &capsule.collider->transform();
  for (const Transform* t = &other.collider->transform(); t; t = t->parent())
    if (t == root) return true;
  return false;
}

}  // namespace

// The one rule for which pairs Bullet keeps. It is asked when a pair forms, not each step, so
// after a change in a proxy the object must be inserted again.
bool PhysicsWorld::Impl::pairWanted(const Proxy& a, const Proxy& b) const {
  if (!a.collides || !b.collides) return false;
  // A body never meets its own triggers, nor do two triggers of one body meet.
  if (a.body && a.body == b.body) return false;
  if (ridesWith(a, b) || ridesWith(b, a)) return false;
  if (!owner.settings_.layersCollide(a.layer, b.layer)) return false;
  // Two still objects cannot begin or end an overlap by themselves, so a trigger pair needs a
  // moving side.
  if (a.trigger || b.trigger) return a.moving || b.moving;
  // Solid pairs matter only where the solver can push something. A capsule or kinematic body
  // against static geometry gets no contacts here.
  return a.dynamic || b.dynamic;
}

// Adds an object, or takes it out and adds it again so that its pairs are chosen afresh. The user
// pointer must be set before the add, because the filter may read the proxy during it. The group
// and mask numbers passed to Bullet decide nothing, as the filter replaces that test.
void PhysicsWorld::Impl::insert(btCollisionObject& o, Proxy& p, bool& inWorld) {
  erase(o, inWorld);
  o.setUserPointer(&p);
  if (auto* rb = btRigidBody::upcast(&o)) {
    world->addRigidBody(rb, 1, -1);
  } else {
    world->addCollisionObject(&o, 1, -1);
    // Sleeping static objects cost nothing per step; moving ones are woken
    // by the pair test of the other side.
    if (!p.moving) o.setActivationState(ISLAND_SLEEPING);
  }
  inWorld = true;
}

void PhysicsWorld::Impl::erase(btCollisionObject& o, bool& inWorld) {
  if (!inWorld) return;
  // The pair lists hold bare pointers. Dropping them here keeps a destroyed object out of the
  // lists and makes a re-added one be tested anew, even if its pose is unchanged.
  forgetTriggerPairs(o);
  if (auto* rb = btRigidBody::upcast(&o))
    world->removeRigidBody(rb);
  else
    world->removeCollisionObject(&o);
  inWorld = false;
}

// Moves a collider's own object to its scene pose and records the transform's version, by which
// syncPoses later knows whether anything changed.
void PhysicsWorld::Impl::placeCollider(ColliderEntry& e) {
  const Transform& t = e.collider->transform();
  btTransform pose;
  if (auto* cc = dynamic_cast<CharacterController*>(e.collider)) {
    // The character capsule stays upright whatever the object's rotation.
    pose = btTransform(btQuaternion::getIdentity(), toBt(cc->worldCenter()));
  } else {
    pose = poseOf(t);
    // The centre is scaled first, then turned and moved with the object: centre (0, 1, 0) at scale
    // 2 lies 2 m along the object's own Y axis.
    pose.setOrigin(pose * toBt(e.collider->center * e.scale));
  }
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  if (e.inWorld) world->updateSingleAabb(e.object.get());
  e.version = t.version();
}

// Brings a body fully in line with its component and its current parts, creating it on the first
// call. The body leaves the world first, so Bullet never steps it while shape, mass and flags are
// half changed, and it goes back in at the end with fresh pairs.
void PhysicsWorld::Impl::rebuildBody(BodyEntry& e) {
  Rigidbody& rb = *e.rb;
  if (e.body) erase(*e.body, e.inWorld);
  e.compound = std::make_unique<btCompoundShape>();
  for (ColliderEntry* part : e.parts) {
    if (!part->shape) continue;
    const Vec3 offset = part->collider->center * part->scale;
    e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(offset)),
                              part->shape.get());
  }
  const bool dynamic = !rb.isKinematic();
  // Bullet takes zero mass as immovable, so a dynamic body needs the lower limit and a kinematic
  // one gets 0.
  const btScalar mass = dynamic ? std::max(rb.mass(), Rigidbody::kMinMass) : 0;
  btVector3 inertia(0, 0, 0);
  if (dynamic) {
    if (e.compound->getNumChildShapes() > 0)
      e.compound->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(mass, mass, mass);  // a body without shapes still turns sanely
  }
  if (!e.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.compound.get(), inertia);
    e.body = std::make_unique<btRigidBody>(info);
    // The pose is taken from the scene only at creation. Later rebuilds leave it alone; syncPoses
    // handles moves.
    e.body->setWorldTransform(poseOf(rb.transform()));
    e.version = rb.transform().version();
  } else {
    e.body->setCollisionShape(e.compound.get());
    e.body->setMassProps(mass, inertia);
  }
  int flags = e.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  e.body->setCollisionFlags(flags);
  // Kinematic bodies may sleep too (a lock that never moves costs nothing);
  // moving one wakes it (syncPoses), and Bullet wakes what rests on it.
  e.body->forceActivationState(ACTIVE_TAG);
  e.body->setDamping(dampingFromDrag(rb.drag()), dampingFromDrag(rb.angularDrag()));
  int bodyFlags = e.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  // Without this flag, adding the body to the world would overwrite its own gravity with the
  // world's.
  if (!rb.useGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  e.body->setFlags(bodyFlags);
  e.body->setGravity(rb.useGravity() ? world->getGravity() : btVector3(0, 0, 0));
  e.body->updateInertiaTensor();

  // The first part stands for the whole body in trigger overlaps. With no parts it is null, and
  // queries and overlap collection then pass over the body.
  e.proxy.collider = e.parts.empty() ? nullptr : e.parts.front()->collider;
  e.proxy.body = &rb;
  e.proxy.layer = rb.gameObject().layer();
  e.proxy.moving = true;
  e.proxy.dynamic = dynamic;
  // A body without parts stays in the world and still falls, but it forms no pairs.
  e.proxy.collides = rb.detectCollisions() && !e.parts.empty();
  insert(*e.body, e.proxy, e.inWorld);
  // Triggers share the body's detectCollisions setting, and inserting them again makes their pairs
  // follow it.
  for (ColliderEntry* t : e.triggers) {
    t->proxy.collides = rb.detectCollisions();
    insert(*t->object, t->proxy, t->inWorld);
  }
}

// Carries scene changes into Bullet before a step or on request. A changed layer means new pairs,
// a changed scale means a new shape, and any other change of the transform only moves the object.
void PhysicsWorld::Impl::syncPoses() {
  std::vector<Collider*> resized;
  for (auto& [c, e] : colliders) {
    if (!e->object) continue;
    const Transform& t = c->transform();
    const int layer = c->gameObject().layer();
    if (layer != e->proxy.layer) {
      e->proxy.layer = layer;
      insert(*e->object, e->proxy, e->inWorld);
    }
    if (t.version() == e->version) continue;
    // The capsule is registered with scale 1, so comparing it with the object's scale would
    // rebuild it on each move.
    if (!dynamic_cast<CharacterController*>(c) && absScale(t) != e->scale) {
      resized.push_back(c);
      continue;
    }
    placeCollider(*e);
  }
  for (auto& [rb, e] : bodies) {
    const Transform& t = rb->transform();
    if (rb->gameObject().layer() != e->proxy.layer) rebuildBody(*e);
    if (t.version() == e->version) continue;
    const btTransform pose = poseOf(t);
    e->body->setWorldTransform(pose);
    e->body->setInterpolationWorldTransform(pose);
    // A sleeping body would otherwise ignore its new place; the argument forces it awake.
    e->body->activate(true);
    if (e->inWorld) world->updateSingleAabb(e->body.get());
    e->version = t.version();
  }
  // A new scale needs a new shape; done after the walk over the map.
  for (Collider* c : resized) owner.refreshCollider(*c);
}

void PhysicsWorld::Impl::writeBack() {
  for (auto& [rb, e] : bodies) {
    // Kinematic bodies take their pose from the scene, not the other way round, and a sleeping
    // body has not moved.
    if (rb->isKinematic() || !e->body->isActive()) continue;
    const btTransform& pose = e->body->getWorldTransform();
    Transform& t = rb->transform();
    t.setPosition(toNl(pose.getOrigin()));
    t.setRotation(toNl(pose.getRotation()));
    // Recording the version makes the next syncPoses see this write as already known. Without it,
    // each simulated move would be copied back and would keep the body awake.
    e->version = t.version();
  }
}

namespace {

// Orders pairs by address. std::less is used because a plain comparison of unrelated pointers has
// no guaranteed order.
bool pairLess(const detail::TriggerPair& x, const detail::TriggerPair& y) {
  return std::less<>()(x.a, y.a) || (x.a == y.a && std::less<>()(x.b, y.b));
}

}  // namespace

// Tries the cheap convex test first and turns to Bullet's full pair test only when that found no
// touch and met a shape it could not judge.
bool PhysicsWorld::Impl::shapesTouch(const btCollisionObject& a, const btCollisionObject& b) const {
  bool unsure = false;
  const bool meet = shapesMeet(*a.getCollisionShape(), a.getWorldTransform(),
                               *b.getCollisionShape(), b.getWorldTransform(), unsure);
  if (meet || !unsure) return meet;
  // A mesh on one side: Bullet's own algorithm, once, without keeping a manifold.
  TouchCallback cb;
  world->contactPairTest(const_cast<btCollisionObject*>(&a), const_cast<btCollisionObject*>(&b),
                         cb);
  return cb.touching;
}

void PhysicsWorld::Impl::testTriggerPair(const btCollisionObject& a, const btCollisionObject& b) {
  detail::TriggerPair p;
  // Sides are ordered by address, so a pair has the same key each step whichever way round Bullet
  // reports it.
  p.a = std::less<>()(&a, &b) ? &a : &b;
  p.b = p.a == &a ? &b : &a;
  p.poseA = p.a->getWorldTransform();
  p.poseB = p.b->getWorldTransform();
  // Most pairs sit still (a zone and a resting box): they keep last step's answer.
  auto it = std::lower_bound(triggerPairs.begin(), triggerPairs.end(), p, pairLess);
  // The binary search relies on triggerPairs having been sorted at the end of the last step. The
  // old answer is reused only if neither side moved at all.
  if (it != triggerPairs.end() && it->a == p.a && it->b == p.b && samePose(it->poseA, p.poseA) &&
      samePose(it->poseB, p.poseB))
    p.touching = it->touching;
  else
    p.touching = shapesTouch(*p.a, *p.b);
  // Results go to a second list, because the first is still being searched for the other pairs of
  // this step.
  nextTriggerPairs.push_back(p);
}

void PhysicsWorld::Impl::forgetTriggerPairs(const btCollisionObject& o) {
  auto mine = [&](const detail::TriggerPair& p) { return p.a == &o || p.b == &o; };
  std::erase_if(triggerPairs, mine);
  std::erase_if(nextTriggerPairs, mine);
}

// Turns this step's touching pairs into a list of collider pairs and compares it with the previous
// one. If the last list held AB and AC and this one holds AC and AD, AB gets an exit, AD an enter
// and AC nothing.
void PhysicsWorld::Impl::collectOverlaps() {
  std::sort(nextTriggerPairs.begin(), nextTriggerPairs.end(), pairLess);
  // A pair that Bullet no longer reports is missing from the new list, which is how moving far
  // apart leads to an exit.
  std::swap(triggerPairs, nextTriggerPairs);
  nextTriggerPairs.clear();
  std::vector<Overlap> now;
  for (const detail::TriggerPair& p : triggerPairs) {
    if (!p.touching) continue;
    const Proxy& a = proxyOf(p.a);
    const Proxy& b = proxyOf(p.b);
    if (!a.collider || !b.collider || a.collider == b.collider) continue;
    // The trigger side comes first, and is told first.
    const bool aFirst = a.trigger != b.trigger ? a.trigger : std::less<>()(a.collider, b.collider);
    now.push_back(aFirst ? Overlap{a.collider, b.collider} : Overlap{b.collider, a.collider});
  }
  auto less = [](const Overlap& x, const Overlap& y) {
    return std::less<>()(x.a, y.a) || (x.a == y.a && std::less<>()(x.b, y.b));
  };
  // unique and set_difference need sorted input. The stored overlaps already have this order, as
  // removals from them do not disturb it.
  std::sort(now.begin(), now.end(), less);
  now.erase(std::unique(now.begin(), now.end()), now.end());
  std::vector<Overlap> entered, exited;
  std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(),
                      std::back_inserter(entered), less);
  std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(),
                      std::back_inserter(exited), less);
  // Must be replaced before any call goes out: a handler may hide an object, which edits this
  // list, and deliver checks enters against it.
  overlaps = std::move(now);
  deliver(exited, false);
  deliver(entered, true);
}

namespace {

void notify(Collider& self, Collider& other, bool enter) {
  auto tell = [&](GameObject& o) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    // A call may add components to the object; work on a copy of the list.
    std::vector<Component*> targets;
    for (auto& c : o.components()) targets.push_back(c.get());
    for (Component* c : targets) {
      // Checked just before each call, since an earlier handler may have switched this component
      // off.
      if (!c->isActiveAndEnabled()) continue;
      if (enter)
        c->onTriggerEnter(other);
      else
        c->onTriggerExit(other);
    }
  };
  tell(self.gameObject());
  // The body's object is told too, unless it is the collider's own, which would then hear the same
  // event twice.
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
    tell(rb->gameObject());
}

}  // namespace

void PhysicsWorld::Impl::deliver(const std::vector<Overlap>& list, bool enter) {
  for (const Overlap& o : list) {
    // A call before this one may have ended the overlap (hiding an object).
    if (enter && std::find(overlaps.begin(), overlaps.end(), o) == overlaps.end()) continue;
    notify(*o.a, *o.b, enter);
    // Checked again between the two sides, because the first side's handlers may have ended the
    // overlap. The second side then gets no enter after its exit.
    if (enter && std::find(overlaps.begin(), overlaps.end(), o) == overlaps.end()) continue;
    notify(*o.b, *o.a, enter);
  }
}

// Sends the exits due when a collider goes away. The overlaps leave the list before any handler
// runs, so a nested removal cannot report them a second time.
void PhysicsWorld::Impl::endOverlapsOf(Collider& c) {
  std::vector<Overlap> ended;
  std::erase_if(overlaps, [&](const Overlap& o) {
    const bool mine = o.a == &c || o.b == &c;
    if (mine) ended.push_back(o);
    return mine;
  });
  deliver(ended, false);
}

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : settings_(settings), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& g) {
  settings_.gravity = g;
  impl_->world->setGravity(toBt(g));
  // Bullet passes a new world gravity on only to bodies that are awake, so sleeping ones are given
  // it here. Bodies that do not use gravity keep zero.
  for (auto& [rb, e] : impl_->bodies)
    if (rb->useGravity()) e->body->setGravity(toBt(g));
}

void PhysicsWorld::setLayersCollide(int a, int b, bool on) {
  settings_.setLayersCollide(a, b, on);
  // Re-adding every object makes the broadphase ask the filter again.
  for (auto& [c, e] : impl_->colliders)
    if (e->object && e->inWorld) impl_->insert(*e->object, e->proxy, e->inWorld);
  for (auto& [rb, e] : impl_->bodies)
    if (e->inWorld) impl_->insert(*e->body, e->proxy, e->inWorld);
}

// Bullet's lists must not change while it walks them. Returns true when the change is refused, and
// the caller then has to leave without touching anything.
bool PhysicsWorld::refuseWhileStepping(const char* what) const {
  if (!stepping_) return false;
  log::error("physics: {} during the physics step is refused", what);
  return true;
}

void PhysicsWorld::syncTransforms() {
  impl_->syncPoses();
}

// The order matters: scene changes go in first, results come out before any handler runs, and
// handlers see objects at their new places.
void PhysicsWorld::fixedStep(float dt) {
  impl_->syncPoses();
  stepping_ = true;
  // With zero substeps Bullet makes one step of exactly dt and does not save up or interpolate
  // time.
  impl_->world->stepSimulation(dt, 0, dt);
  // Cleared before the trigger calls, so handlers may add and remove colliders.
  stepping_ = false;
  impl_->writeBack();
  impl_->collectOverlaps();
}

// Steps without reading or writing the scene and without trigger calls. The pairs recorded on the
// way are thrown away so they do not mix with those of the next full step.
void PhysicsWorld::stepBulletOnly(float dt) {
  impl_->world->stepSimulation(dt, 0, dt);
  impl_->nextTriggerPairs.clear();
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}

// Registers a collider in one of three forms: a part of a body's compound, an object of its own,
// or an entry with nothing in the simulation. The entry is made in all three, so a later refresh
// or removal finds it. A collider that is already registered is left alone.
void PhysicsWorld::addCollider(Collider& c) {
  if (refuseWhileStepping("adding a collider") || c.entry()) return;
  Impl& w = *impl_;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &c;
  const auto* cc = dynamic_cast<CharacterController*>(&c);
  e.scale = cc ? Vec3(1) : absScale(c.transform());
  const ShapeDesc desc = c.shapeDesc();
  e.shape = makeShape(desc, e.scale, e.mesh);
  Rigidbody* rb = c.attachedRigidbody();
  // A rigid body that is not registered yet has no entry, and the collider then stands alone.
  // addBody refreshes it once the body exists.
  BodyEntry* body = rb && rb->entry() ? rb->entry() : nullptr;
  if (body && desc.kind == ShapeDesc::Kind::Mesh && !rb->isKinematic()) {
    log::warn("object '{}': a mesh collider cannot move with a dynamic rigid body; left out",
              c.gameObject().name());
    c.setEntry(&e);
    w.colliders.emplace(&c, std::move(owned));
    return;
  }
  c.setEntry(&e);
  w.colliders.emplace(&c, std::move(owned));
  if (!e.shape) return;  // an empty mesh: registered, but nothing to collide with
  e.proxy.collider = &c;
  e.proxy.layer = c.gameObject().layer();
  // A character capsule stays solid even if isTrigger is set.
  e.proxy.trigger = c.isTrigger && !cc;
  if (body && !e.proxy.trigger) {
    e.body = body;
    e.attached = rb;
    body->parts.push_back(&e);
    // The part needs no object of its own; rebuilding puts its shape into the compound and works
    // out the inertia again.
    w.rebuildBody(*body);
    return;
  }
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (cc) {
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    e.proxy.moving = true;
    e.proxy.controller = true;
  }
  if (e.proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.object->setCollisionFlags(flags);
  if (body) {
    e.attached = rb;
    e.proxy.body = rb;
    e.proxy.moving = true;
    e.proxy.collides = rb->detectCollisions();
    body->triggers.push_back(&e);
  }
  // Bullet skips pairs in which both sides are inactive. Keeping moving objects awake lets them be
  // tested against sleeping static ones.
  if (e.proxy.moving) e.object->setActivationState(DISABLE_DEACTIVATION);
  placeColliderNow(e);
}

// The pose is set before the object goes in, so the broadphase starts with the right bounds.
void PhysicsWorld::placeColliderNow(detail::ColliderEntry& e) {
  impl_->placeCollider(e);
  impl_->insert(*e.object, e.proxy, e.inWorld);
}

// Takes a collider out of the simulation without sending exit calls; removal and refresh both
// build on it. The entry is moved into a local, so its shape lives until the end of this function.
void PhysicsWorld::detachCollider(Collider& c) {
  Impl& w = *impl_;
  auto it = w.colliders.find(&c);
  if (it == w.colliders.end()) return;
  std::unique_ptr<ColliderEntry> e = std::move(it->second);
  w.colliders.erase(it);
  c.setEntry(nullptr);
  if (e->object) w.erase(*e->object, e->inWorld);
  for (auto& [rb, b] : w.bodies) std::erase(b->triggers, e.get());
  if (e->body) {
    std::erase(e->body->parts, e.get());
    w.rebuildBody(*e->body);  // before the part's shape goes
  }
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (refuseWhileStepping("removing a collider") || !c.entry()) return;
  // Detaching comes first, so exit handlers find the collider already unregistered.
  detachCollider(c);
  impl_->endOverlapsOf(c);
}

// Rebuilds by removing and adding. The overlaps are deliberately left in place: if the new shape
// still touches the same partner at the next step, no exit and enter are sent.
void PhysicsWorld::refreshCollider(Collider& c) {
  if (refuseWhileStepping("changing a collider") || !c.entry()) return;
  detachCollider(c);
  addCollider(c);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (refuseWhileStepping("adding a rigid body") || rb.entry()) return;
  Impl& w = *impl_;
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& e = *owned;
  e.rb = &rb;
  rb.setEntry(&e);
  w.bodies.emplace(&rb, std::move(owned));
  // The body starts without parts; refreshing the colliders afterwards lets each find the entry
  // and join it.
  w.rebuildBody(e);
  // Colliders already registered on this object now move with the body.
  for (Collider* c : rb.gameObject().getComponents<Collider>())
    if (c->entry() && !dynamic_cast<CharacterController*>(c)) refreshCollider(*c);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  if (refuseWhileStepping("removing a rigid body") || !rb.entry()) return;
  Impl& w = *impl_;
  auto it = w.bodies.find(&rb);
  std::unique_ptr<BodyEntry> e = std::move(it->second);
  w.bodies.erase(it);
  // With the entry cleared, the refresh at the end no longer finds this body, so its colliders
  // come back as objects of their own.
  rb.setEntry(nullptr);
  w.erase(*e->body, e->inWorld);
  // Copied out first, because the lists are emptied below and each refresh destroys the entry it
  // replaces.
  std::vector<Collider*> owned;
  for (ColliderEntry* p : e->parts) owned.push_back(p->collider);
  for (ColliderEntry* t : e->triggers) owned.push_back(t->collider);
  // Parts must stop pointing at the body before it goes.
  for (ColliderEntry* p : e->parts) p->body = nullptr;
  // Cleared before the refreshes. Together with the null body pointers this keeps detachCollider
  // from rebuilding a body that is on its way out.
  e->parts.clear();
  e->triggers.clear();
  for (Collider* c : owned) refreshCollider(*c);
}

// Applies changed body settings such as mass, drag or the kinematic switch. The colliders' own
// shapes are reused, not built again.
void PhysicsWorld::refreshBody(Rigidbody& rb) {
  if (refuseWhileStepping("changing a rigid body") || !rb.entry()) return;
  impl_->rebuildBody(*rb.entry());
}

}  // namespace nl
