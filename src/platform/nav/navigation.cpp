/*
 * Turns a scene's static colliders into a Detour navmesh and moves the registered agents over it
 * with a Detour crowd. A build gathers world-space triangles, takes the mesh from the disk cache
 * or bakes it, and hands the bytes to setMesh, which replaces mesh, query and crowd together and
 * places the listed agents again. Agents are borrowed pointers tied to the crowd by an index,
 * where -1 means not placed. In afterLateUpdate their settings go into the crowd, the crowd steps,
 * and the results are written to the transforms.
 */
#include "platform/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/nav/nav_impl.h"
#include "platform/nav/navmesh_build.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace nl {

// Installs baked navmesh bytes. The old mesh goes first, so a failure at any later step leaves no
// mesh at all rather than a stale one.
bool Navigation::Impl::setMesh(const std::vector<unsigned char>& data) {
  clear();
  // Detour takes ownership of a buffer from its own allocator.
  auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
  if (!copy) return false;
  std::copy(data.begin(), data.end(), copy);
  mesh.reset(dtAllocNavMesh());
  // Detour owns the buffer only once it has taken the tile; a refusal leaves it ours.
  if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);
    mesh.reset();
    return false;
  }
  query.reset(dtAllocNavMeshQuery());
  crowd.reset(dtAllocCrowd());
  if (!query || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd ||
      !crowd->init(kMaxAgents, kMaxAgentRadius, mesh.get())) {
    clear();
    return false;
  }
  filter.setIncludeFlags(0xffff);
  crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
  for (NavMeshAgent* a : agents) place(*a);
  return true;
}

// An old index would point into the next crowd's slots, so it is reset here. Crowd and query are
// freed ahead of the mesh they refer to. The agents stay listed for the next setMesh.
void Navigation::Impl::clear() {
  for (NavMeshAgent* a : agents) a->setCrowdIndex(-1);
  crowd.reset();
  query.reset();
  mesh.reset();
}

// The ranges grow with the agent: a radius of 0.5 m gives a 6 m collision query and 15 m for path
// optimisation. Fields not set here are zero, which picks crowd filter 0, the one setMesh opens.
dtCrowdAgentParams Navigation::Impl::paramsOf(const NavMeshAgent& a) const {
  dtCrowdAgentParams p{};
  p.radius = a.radius();
  p.height = a.height();
  p.maxAcceleration = a.acceleration();
  p.maxSpeed = a.speed();
  p.collisionQueryRange = a.radius() * 12;
  p.pathOptimizationRange = a.radius() * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2;
  return p;
}

// Hands &p.x and &extents.x to Detour as float arrays, so Vec3 must hold x, y, z as three adjacent
// floats. On false, out is left as it was.
bool Navigation::Impl::nearest(const Vec3& p, const Vec3& extents, const dtQueryFilter& f,
                               dtPolyRef& ref, Vec3& out) const {
  if (!query) return false;
  float pt[3];
  ref = 0;
  if (dtStatusFailed(query->findNearestPoly(&p.x, &extents.x, &f, &ref, pt)) || !ref) return false;
  out = fromDt(pt);
  return true;
}

// Does nothing without a crowd or for an agent that already has a slot, so a repeated call cannot
// take a second one. An agent too far from the mesh, or one that finds the crowd full, keeps -1
// and is tried again at the next setMesh.
void Navigation::Impl::place(NavMeshAgent& a) {
  if (!crowd || a.crowdIndex() >= 0) return;
  // The transform sits baseOffset above the ground point the crowd works with; afterLateUpdate
  // adds the same offset back.
  const Vec3 at = a.transform().position() - Vec3(0, a.baseOffset(), 0);
  dtPolyRef ref = 0;
  Vec3 onMesh;
  if (!nearest(at, Vec3(2, std::max(2.0f, a.height()), 2), filter, ref, onMesh)) {
    log::warn("navigation: agent '{}' at ({:.2f}, {:.2f}, {:.2f}) is not near the navmesh",
              a.gameObject().name(), at.x, at.y, at.z);
    return;
  }
  const dtCrowdAgentParams p = paramsOf(a);
  const int idx = crowd->addAgent(&onMesh.x, &p);
  if (idx < 0) {
    log::warn("navigation: no room for agent '{}' (at most {})", a.gameObject().name(), kMaxAgents);
    return;
  }
  a.setCrowdIndex(idx);
  a.onPlaced();
}

const dtCrowdAgent* Navigation::Impl::agentOf(const NavMeshAgent& a) const {
  if (!crowd || a.crowdIndex() < 0) return nullptr;
  return crowd->getAgent(a.crowdIndex());
}

dtCrowdAgent* Navigation::Impl::editableAgentOf(const NavMeshAgent& a) {
  if (!crowd || a.crowdIndex() < 0) return nullptr;
  return crowd->getEditableAgent(a.crowdIndex());
}

Navigation::Navigation(std::string cacheDir, NavBuildSettings settings, std::string doorLayer)
    : cacheDir_(std::move(cacheDir)),
      settings_(settings),
      doorLayer_(std::move(doorLayer)),
      impl_(std::make_unique<Impl>()) {}

// An agent that outlives the service must not keep an index into the crowd that dies with it.
Navigation::~Navigation() {
  for (NavMeshAgent* a : impl_->agents) a->setCrowdIndex(-1);
}

bool Navigation::hasMesh() const {
  return impl_->mesh != nullptr;
}

void Navigation::clear() {
  impl_->clear();
}

namespace {

// Adds 8 corners and 12 triangles. Bits 0, 1 and 2 of a corner's number choose the + side of x, y
// and z, so corner 5 is (+, -, +).
void addBox(const BoxCollider& b, NavGeometry& g) {
  const Mat4& m = b.transform().localToWorld();
  const Vec3 half = glm::abs(b.size) * 0.5f;
  const int base = static_cast<int>(g.vertices.size() / 3);
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    const Vec3 local = b.center + half * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    corner[i] = Vec3(m * Vec4(local, 1));
    g.vertices.insert(g.vertices.end(), {corner[i].x, corner[i].y, corner[i].z});
  }
  const Vec3 mid = Vec3(m * Vec4(b.center, 1));
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces) {
    int q[4] = {f[0], f[1], f[2], f[3]};
    // Recast reads a face's side from its winding: make every normal point out.
    const Vec3 n = glm::cross(corner[q[1]] - corner[q[0]], corner[q[2]] - corner[q[0]]);
    const Vec3 faceMid = (corner[q[0]] + corner[q[2]]) * 0.5f;
    // For the first face of an untransformed box, 0-2-6-4 on the -x side, n points to +x and
    // faceMid - mid to -x. The dot product is negative, and the swap gives 0-4-6-2, which faces
    // out. Testing in world space also covers mirroring transforms.
    if (glm::dot(n, faceMid - mid) < 0) std::swap(q[1], q[3]);
    g.triangles.insert(g.triangles.end(), {base + q[0], base + q[1], base + q[2], base + q[0],
                                           base + q[2], base + q[3]});
  }
}

void addMesh(const MeshCollider& c, NavGeometry& g) {
  const Mat4& m = c.transform().localToWorld();
  const int base = static_cast<int>(g.vertices.size() / 3);
  for (const Vec3& v : c.vertices()) {
    const Vec3 w = Vec3(m * Vec4(v, 1));
    g.vertices.insert(g.vertices.end(), {w.x, w.y, w.z});
  }
  for (std::uint32_t i : c.indices()) g.triangles.push_back(base + static_cast<int>(i));
}

// A collider counts as level geometry unless an enabled, non-kinematic rigidbody on the same
// object can move it. Triggers and disabled colliders stay out.
bool isStatic(const Collider& c) {
  if (!c.enabled() || c.isTrigger) return false;
  const Rigidbody* rb = c.gameObject().getComponent<Rigidbody>();
  return !rb || !rb->enabled() || rb->isKinematic();
}

}  // namespace

NavGeometry Navigation::collectGeometry(const Scene& scene) const {
  NavGeometry g;
  const LayerTable* layers = scene.services().layers;
  const int doorLayer = layers ? layers->layerOf(doorLayer_) : -1;
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || o->destroyPending() || o->layer() == doorLayer) continue;
    for (const BoxCollider* b : o->getComponents<BoxCollider>())
      if (isStatic(*b)) addBox(*b, g);
    for (const MeshCollider* m : o->getComponents<MeshCollider>())
      if (isStatic(*m)) addMesh(*m, g);
  }
  return g;
}

std::string Navigation::build(Scene& scene) {
  std::string error = buildFromGeometry(collectGeometry(scene));
  if (!error.empty()) error = fmt::format("scene '{}': {}", scene.name(), error);
  if (!error.empty()) log::error("navigation: {}", error);
  return error;
}

// The hash of geometry and settings names the cache file, so changed input looks for another file
// instead of loading an old mesh. A file that reads well can still be refused by setMesh; problem
// is then empty, and the file is deleted and rebuilt like a damaged one.
std::string Navigation::buildFromGeometry(const NavGeometry& geometry) {
  fromCache_ = false;
  const std::uint64_t key = detail::navInputHash(geometry, settings_);
  const std::string path =
      cacheDir_.empty() ? std::string() : fmt::format("{}/navmesh-{:016x}.bin", cacheDir_, key);
  if (!path.empty()) {
    std::vector<unsigned char> data;
    const std::string problem = detail::readNavCache(path, key, data);
    if (problem.empty() && impl_->setMesh(data)) {
      fromCache_ = true;
      return {};
    }
    if (problem != "missing") {
      // Never kept: the fresh build below writes a good one in its place.
      std::error_code ec;
      std::filesystem::remove(path, ec);
      log::warn("navigation: cache file {} is unusable ({}); deleted it and building anew", path,
                problem.empty() ? "Detour refused the data" : problem);
    }
  }
  detail::NavBuildResult built = detail::buildNavData(geometry, settings_);
  if (!built.error.empty()) {
    impl_->clear();
    return built.error;
  }
  if (!impl_->setMesh(built.data)) {
    impl_->clear();
    return "navmesh build failed: Detour refused the built data";
  }
  // The mesh is already in use by now, so failing to store it is a warning and not an error.
  if (!path.empty()) {
    const std::string problem = detail::writeNavCache(path, key, built.data);
    if (!problem.empty()) log::warn("navigation: navmesh not cached: {}", problem);
  }
  return {};
}

std::optional<Vec3> Navigation::samplePosition(const Vec3& point, float maxDistance,
                                               int areaMask) const {
  if (!impl_->query || !(maxDistance >= 0) || !std::isfinite(point.x + point.y + point.z))
    return std::nullopt;
  // Every polygon has area 0 with flag 1, so the area mask is the include mask.
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  dtPolyRef ref = 0;
  Vec3 out;
  const float r = std::min(maxDistance, 1e4f);
  if (!impl_->nearest(point, Vec3(r), f, ref, out)) return std::nullopt;
  // The search box reaches beyond the sphere: with maxDistance 2, a point 1.9 m off in both x and
  // z lies in the box but is about 2.7 m away and is refused.
  if (glm::distance(out, point) > maxDistance + 1e-4f) return std::nullopt;
  return out;
}

void Navigation::addAgent(NavMeshAgent& a) {
  if (std::find(impl_->agents.begin(), impl_->agents.end(), &a) != impl_->agents.end()) return;
  impl_->agents.push_back(&a);
  impl_->place(a);
}

void Navigation::removeAgent(NavMeshAgent& a) {
  std::erase(impl_->agents, &a);
  if (impl_->crowd && a.crowdIndex() >= 0) impl_->crowd->removeAgent(a.crowdIndex());
  a.setCrowdIndex(-1);
}

namespace {

float yawOf(const Vec3& v) {
  return glm::degrees(std::atan2(v.x, v.z));
}

}  // namespace

void Navigation::afterLateUpdate(float dt) {
  Impl& w = *impl_;
  if (!w.crowd) return;
  // A copy, so that a change to the list during the loops cannot upset the iteration and before[i]
  // keeps matching agents[i].
  const std::vector<NavMeshAgent*> agents = w.agents;
  for (NavMeshAgent* a : agents) {
    // Someone moved the object: the agent follows it onto the mesh.
    if (a->updatePosition_ && a->written_ &&
        glm::distance(a->transform().position(), a->lastWritten_) > 1e-3f) {
      const bool had = a->hasDestination_;
      const Vec3 dest = a->destination_;
      a->warp(a->transform().position());
      if (had) a->setDestination(dest);
    }
    dtCrowdAgent* ag = w.editableAgentOf(*a);
    if (!ag) continue;
    // Parameters are rebuilt from the agent on each call, so the zero speed set below lasts only
    // while the agent has arrived or is stopped.
    dtCrowdAgentParams p = w.paramsOf(*a);
    const bool arrived =
        a->hasDestination_ && !a->pathPending() && a->remainingDistance() <= a->stoppingDistance_;
    if (arrived || a->isStopped_) p.maxSpeed = 0;
    if (arrived) {
      // Stop on the spot rather than coast past the stopping distance.
      for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
    }
    w.crowd->updateAgentParameters(a->crowdIndex_, &p);
  }
  if (dt <= 0) return;
  // An agent given a velocity moves by it from where it stood before the
  // crowd's step, not on top of the step the crowd has just made.
  std::vector<Vec3> before(agents.size());
  for (size_t i = 0; i < agents.size(); ++i)
    if (const dtCrowdAgent* ag = w.editableAgentOf(*agents[i])) before[i] = fromDt(ag->npos);
  w.crowd->update(dt, nullptr);
  for (size_t i = 0; i < agents.size(); ++i) {
    NavMeshAgent* a = agents[i];
    dtCrowdAgent* ag = w.editableAgentOf(*a);
    if (!ag) continue;
    if (a->overrideVelocity_) {
      a->overrideVelocity_ = false;
      const Vec3 target = before[i] + a->velocityOverride_ * dt;
      // movePosition slides along the mesh and may stop short at an edge, so the position is read
      // back from the corridor.
      ag->corridor.movePosition(&target.x, w.query.get(), &w.filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
      dtVcopy(ag->vel, &a->velocityOverride_.x);
    }
    const Vec3 vel = fromDt(ag->vel);
    Transform& t = a->transform();
    if (a->updatePosition_) {
      t.setPosition(fromDt(ag->npos) + Vec3(0, a->baseOffset_, 0));
      // Read back through the transform, since the next call compares this with position() and any
      // rounding on the way could look like an outside move.
      a->lastWritten_ = t.position();
      a->written_ = true;
    }
    if (a->updateRotation_ && glm::length(Vec2(vel.x, vel.z)) > 0.1f) {
      const float current = yawOf(t.forward());
      // Brings the difference into -180..180 so the agent turns the short way: from 170 to -170 it
      // is -340, plus 540 is 200, minus 180 is a turn of +20. Adding 540 keeps the input of fmod
      // positive.
      float delta = std::fmod(yawOf(vel) - current + 540.0f, 360.0f) - 180.0f;
      const float maxTurn = a->angularSpeed_ * dt;
      delta = std::clamp(delta, -maxTurn, maxTurn);
      t.setRotation(angleAxis(current + delta, Vec3(0, 1, 0)));
    }
  }
}

void NavMeshSurface::awake() {
  Navigation* n = services().navigation;
  error_ = n ? n->build(scene()) : "no navigation service in this run";
}

}  // namespace nl
