/*
 * Holds a navmesh of its own with marked volumes that can be shut and opened without a rebuild,
 * and answers route questions on it. A build bakes the mesh and lists each volume's polygons by
 * their area number; setBlocked then changes flags on those polygons, and the filter shared by
 * nearest and findPath leaves the shut ones out. A build must succeed first: until then the
 * queries find nothing.
 */
#include "platform/nav/route_map.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/navmesh_build.h"

namespace nl {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr unsigned short kShutFlag = 2;  // excluded by every query
// Limits both the polygons and the corners of a route; one that needs more polygons comes back cut
// and counts as incomplete.
constexpr int kMaxPolys = 512;

}  // namespace

// The query points into the mesh and is declared after it, so it is destroyed first.
struct RouteMap::Impl {
  struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  dtQueryFilter filter;
  /// Polygons of each volume, by volume index.
  std::vector<std::vector<dtPolyRef>> volumePolys;

  bool nearest(const Vec3& p, float reach, dtPolyRef& ref, Vec3& out) const {
    const float ext[3] = {reach, std::max(reach, 1.0f), reach};
    float pt[3];
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, pt)) || !ref) return false;
    out = Vec3(pt[0], pt[1], pt[2]);
    // The search box is square, so the level distance is tested again: with a reach of 1, a corner
    // of the box is 1.41 m off. Height differences do not count here; the box alone limits them,
    // to at least 1 m each way.
    return glm::distance(Vec2(out.x, out.z), Vec2(p.x, p.z)) <= reach + 1e-4f;
  }
};

float RoutePath::length() const {
  float sum = 0;
  for (size_t i = 1; i < points.size(); ++i) sum += glm::distance(points[i - 1], points[i]);
  return sum;
}

RouteMap::RouteMap() : impl_(std::make_unique<Impl>()) {}
RouteMap::~RouteMap() = default;

std::string RouteMap::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                            const std::vector<NavVolume>& volumes) {
  // Starting from an empty Impl means a failed build leaves no old mesh to route on.
  impl_ = std::make_unique<Impl>();
  settings_ = settings;
  volumes_.clear();
  blocked_.clear();
  detail::NavBuildResult built = detail::buildNavData(geometry, settings, volumes);
  if (!built.error.empty()) return built.error;
  auto* copy = static_cast<unsigned char*>(dtAlloc(built.data.size(), DT_ALLOC_PERM));
  if (!copy) return "route map: out of memory";
  std::copy(built.data.begin(), built.data.end(), copy);
  Impl& w = *impl_;
  w.mesh.reset(dtAllocNavMesh());
  if (!w.mesh ||
      dtStatusFailed(w.mesh->init(copy, static_cast<int>(built.data.size()), DT_TILE_FREE_DATA))) {
    if (!w.mesh) dtFree(copy);
    impl_ = std::make_unique<Impl>();
    return "route map: Detour refused the built data";
  }
  w.query.reset(dtAllocNavMeshQuery());
  if (!w.query || dtStatusFailed(w.query->init(w.mesh.get(), 2048))) {
    impl_ = std::make_unique<Impl>();
    return "route map: no path query";
  }
  w.filter.setIncludeFlags(kWalkFlag);
  // Exclusion wins over inclusion in a Detour filter, so a polygon carrying both flags is passed
  // over.
  w.filter.setExcludeFlags(kShutFlag);
  volumes_ = volumes;
  blocked_.assign(volumes.size(), false);
  w.volumePolys.assign(volumes.size(), {});
  const dtNavMesh& mesh = *w.mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i) {
      // buildNavData gave volume i the area i + 1, so area 3 lands in volumePolys[2]; plain ground
      // has area 0 and is skipped.
      const int area = tile->polys[i].getArea();
      if (area >= 1 && area <= static_cast<int>(volumes.size()))
        w.volumePolys[static_cast<size_t>(area - 1)].push_back(base | static_cast<dtPolyRef>(i));
    }
  }
  return {};
}

bool RouteMap::hasMesh() const {
  return impl_->query != nullptr;
}

// Takes effect with the next query. An index out of range is ignored, and so is a call on a map
// without a mesh.
void RouteMap::setBlocked(int index, bool shut) {
  if (index < 0 || index >= volumeCount() || !impl_->mesh) return;
  blocked_[static_cast<size_t>(index)] = shut;
  for (dtPolyRef ref : impl_->volumePolys[static_cast<size_t>(index)])
    impl_->mesh->setPolyFlags(ref, shut ? kWalkFlag | kShutFlag : kWalkFlag);
}

bool RouteMap::blocked(int index) const {
  return index >= 0 && index < volumeCount() && blocked_[static_cast<size_t>(index)];
}

std::optional<Vec3> RouteMap::nearest(const Vec3& point, float maxDistance) const {
  if (!hasMesh() || !std::isfinite(point.x + point.y + point.z) || !(maxDistance >= 0))
    return std::nullopt;
  dtPolyRef ref = 0;
  Vec3 out;
  if (!impl_->nearest(point, std::min(maxDistance, 1e4f), ref, out)) return std::nullopt;
  return out;
}

// An empty result means that there is no mesh, that an end has no open polygon within snap, or
// that a query failed. A route that stops short is still returned, with complete false.
std::optional<RoutePath> RouteMap::findPath(const Vec3& from, const Vec3& to, float snap) const {
  if (!hasMesh()) return std::nullopt;
  const Impl& w = *impl_;
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!w.nearest(from, snap, startRef, start) || !w.nearest(to, snap, endRef, end))
    return std::nullopt;
  dtPolyRef polys[kMaxPolys];
  int count = 0;
  if (dtStatusFailed(w.query->findPath(startRef, endRef, &start.x, &end.x, &w.filter, polys, &count,
                                       kMaxPolys)) ||
      count == 0)
    return std::nullopt;
  RoutePath path;
  path.complete = polys[count - 1] == endRef;
  Vec3 last = end;
  if (!path.complete) {
    // The end is out of reach: head for the nearest point of the last polygon.
    float pt[3];
    if (dtStatusFailed(w.query->closestPointOnPoly(polys[count - 1], &end.x, pt, nullptr)))
      return std::nullopt;
    last = Vec3(pt[0], pt[1], pt[2]);
  }
  float straight[kMaxPolys * 3];
  int corners = 0;
  // The polygons are only a corridor; findStraightPath pulls the route tight through it, and its
  // corners include the start and the end.
  if (dtStatusFailed(w.query->findStraightPath(&start.x, &last.x, polys, count, straight, nullptr,
                                               nullptr, &corners, kMaxPolys)))
    return std::nullopt;
  path.points.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i)
    path.points.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return path;
}

// A partial route counts as unreachable, and so does an end that finds no open mesh within snap.
bool RouteMap::reachable(const Vec3& from, const Vec3& to, float snap) const {
  const std::optional<RoutePath> p = findPath(from, to, snap);
  return p && p->complete;
}

}  // namespace nl
