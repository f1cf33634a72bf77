/*
 * Bakes world-space triangles into Detour navmesh data with Recast, and stores such data in
 * checked cache files. Baking is one fixed chain in which later stages build on earlier results:
 * height field, compact field, regions, contours, polygons, height detail, Detour tile. Unusable
 * input is turned away, and a refused stage ends the bake with an error and no data. The cache
 * writer puts format, build version, input key, size and checksum into a header, and the reader
 * accepts a file only if all of them fit.
 */
#include "platform/nav/navmesh_build.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fmt/format.h>

namespace nl::detail {
namespace {

constexpr char kMagic[8] = {'N', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 2;  // bump when the build or the file layout changes
// Detour trusts the counts inside its data, so a cache from another build (or
// one damaged on disk) must never reach it: the header names the build and
// carries a checksum of the payload.
constexpr std::size_t kVersionBytes = 16;
constexpr std::uint64_t kMaxCacheBytes = 256u << 20;

// 64-bit FNV-1a over raw bytes, used for both the cache key and the checksum. The result depends
// on the order of the add calls. The one-argument form takes an object's own bytes, so it suits
// plain numbers but not containers or structs with padding.
struct Fnv {
  std::uint64_t h = 14695981039346656037ull;
  void add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    add(&v, sizeof v);
  }
};

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool positive(float v) {
  return std::isfinite(v) && v > 0;
}

}  // namespace

// Counts go in ahead of the arrays so that the border between vertices and indices is part of the
// key. Volumes are not, so a mesh baked with volumes must not be cached under this key.
std::uint64_t navInputHash(const NavGeometry& g, const NavBuildSettings& s) {
  Fnv f;
  f.add(kFormat);
  // A new setting must be added here too, or changing it would load a mesh baked with the old
  // value. The floats sit in an array without gaps, so no padding bytes reach the hash.
  const float fields[] = {s.cellSize,      s.cellHeight,       s.agentHeight,
                          s.agentRadius,   s.agentMaxClimb,    s.agentMaxSlope,
                          s.regionMinSize, s.regionMergeSize,  s.edgeMaxLen,
                          s.edgeMaxError,  s.detailSampleDist, s.detailSampleMaxError};
  f.add(fields, sizeof fields);
  const std::uint64_t nv = g.vertices.size(), nt = g.triangles.size();
  f.add(nv);
  f.add(g.vertices.data(), g.vertices.size() * sizeof(float));
  f.add(nt);
  f.add(g.triangles.data(), g.triangles.size() * sizeof(int));
  return f.h;
}

NavBuildResult buildNavData(const NavGeometry& g, const NavBuildSettings& s,
                            const std::vector<NavVolume>& volumes) {
  NavBuildResult out;
  auto fail = [&](const std::string& what) {
    out.error = "navmesh build failed: " + what;
    out.data.clear();
    return out;
  };
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = static_cast<int>(g.triangles.size() / 3);
  if (nt == 0) return fail("the scene has no static geometry to walk on");
  if (g.vertices.size() % 3 != 0 || g.triangles.size() % 3 != 0)
    return fail("vertex or index count is not a multiple of 3");
  // Recast reads vertices by these indices without checking them, so a bad one must stop here.
  for (int i : g.triangles)
    if (i < 0 || i >= nv) return fail(fmt::format("triangle index {} is out of range", i));
  if (!positive(s.cellSize) || !positive(s.cellHeight) || !positive(s.agentHeight) ||
      !(s.agentRadius >= 0) || !(s.agentMaxClimb >= 0) ||
      !(s.agentMaxSlope > 0 && s.agentMaxSlope < 90))
    return fail("the build settings are out of range");

  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes to the strict side: clearance and radius up, climb down. With the defaults 1.8 m
  // becomes 18 cells, 0.3 m becomes 2, and 0.45 m of climb becomes 4 cells of 0.1 m, which is 0.4
  // m.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLen / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings are side lengths while Recast wants cell counts: 8 per side is 64 cells, 20 is
  // 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.detailSampleDist < 0.9f ? 0 : cfg.cs * s.detailSampleDist;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcCalcBounds(g.vertices.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The cap bounds memory and time: 16 million cells is 4000 x 4000, a square of 600 m at the
  // default cell size.
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 16'000'000)
    return fail(
        fmt::format("the level is {} x {} cells; too large or flat", cfg.width, cfg.height));

  Heightfield solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the height field");
  // Starts as 0, Recast's null area; triangles within the slope limit are then marked walkable.
  // The steep ones are rasterised as well, so they still stand in the way.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(),
                          nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt,
                            *solid, cfg.walkableClimb))
    return fail("could not rasterise the triangles");
  // These filters work on the solid spans, so they run before the compact field is built from
  // them. The first lets agents step onto low obstacles such as kerbs, the second drops spans
  // beside too deep a fall, the third those with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("could not build the compact height field");
  solid.reset();
  // Pulls the walkable area in from walls and edges by the radius, so that an agent's centre can
  // stand on the mesh without its body reaching into a wall. Volumes are marked afterwards and
  // change only cells that are still walkable.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not erode");
  // Area numbers 1 to 62 are for volumes; 63 is Recast's walkable area, and a volume with that
  // number could not be told from plain ground.
  if (volumes.size() > static_cast<size_t>(RouteMap::kMaxVolumes))
    return fail(
        fmt::format("{} marked volumes; at most {}", volumes.size(), RouteMap::kMaxVolumes));
  for (size_t i = 0; i < volumes.size(); ++i) {
    const NavVolume& v = volumes[i];
    // Turns the box about y: at a yaw of 90, local +x goes to -z and local +z to +x, so half
    // extents of 2 in x and 1 in z reach 2 m along world z and 1 m along world x.
    const float c = std::cos(glm::radians(v.yaw)), sn = std::sin(glm::radians(v.yaw));
    float corners[12];
    // Counter-clockwise seen from above, as Recast wants its convex polygons.
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      const float lx = sx[k] * v.halfExtents.x, lz = sz[k] * v.halfExtents.z;
      corners[k * 3 + 0] = v.center.x + c * lx + sn * lz;
      corners[k * 3 + 1] = v.center.y;
      corners[k * 3 + 2] = v.center.z - sn * lx + c * lz;
    }
    // Where volumes overlap, the later one takes the cells.
    rcMarkConvexPolyArea(&ctx, corners, 4, v.center.y - v.halfExtents.y,
                         v.center.y + v.halfExtents.y, static_cast<unsigned char>(i + 1), *chf);
  }
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("could not build regions");
  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("could not build contours");
  if (cset->nconts == 0) return fail("no walkable surface (is the floor too small or too steep?)");
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return fail("could not build polygons");
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return fail("could not build the height detail");
  // Vertex indices have 16 bits, and 0xffff marks an unused polygon corner.
  if (pmesh->nverts >= 0xffff) return fail("too many vertices for one navmesh tile");

  // One walkable area (0), flagged 1, so area mask bit 0 selects it; marked
  // volumes keep their own areas.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    // Polygons of volumes are flagged as walkable too, so a volume starts open.
    pmesh->flags[i] = 1;
  }
  // Only borrows the arrays of pmesh and dmesh, so both must live until dtCreateNavMeshData
  // returns. Height, radius and climb are given in metres here, unlike the cell counts in cfg.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("Detour could not make the mesh data");
  out.data.assign(data, data + size);
  dtFree(data);
  return out;
}

namespace {

std::array<char, kVersionBytes> buildVersion() {
  std::array<char, kVersionBytes> v{};
  const std::string_view text = NL_VERSION;
  std::copy_n(text.begin(), std::min(text.size(), v.size()), v.begin());
  return v;
}

std::uint64_t checksum(const unsigned char* data, std::size_t size) {
  Fnv f;
  f.add(data, size);
  return f.h;
}

}  // namespace

// The claimed size is bounded before the resize, so a damaged header cannot ask for a huge buffer.
// After a failure out may hold partial data, so callers must go by the returned text.
std::string readNavCache(const std::string& path, std::uint64_t hash,
                         std::vector<unsigned char>& out) {
  out.clear();
  std::ifstream in(path, std::ios::binary);
  // buildFromGeometry compares with this exact word to pass over the warning and the deletion, so
  // the two must stay in step.
  if (!in) return "missing";
  char magic[8];
  std::uint32_t format = 0;
  std::array<char, kVersionBytes> version{};
  std::uint64_t key = 0, size = 0, sum = 0;
  in.read(magic, sizeof magic);
  in.read(reinterpret_cast<char*>(&format), sizeof format);
  in.read(version.data(), static_cast<std::streamsize>(version.size()));
  in.read(reinterpret_cast<char*>(&key), sizeof key);
  in.read(reinterpret_cast<char*>(&size), sizeof size);
  in.read(reinterpret_cast<char*>(&sum), sizeof sum);
  // A failed read makes the later ones fail too, so one test of the stream covers the whole
  // header, ahead of any use of magic.
  if (!in || std::memcmp(magic, kMagic, sizeof magic) != 0) return "not a navmesh cache file";
  if (format != kFormat) return fmt::format("format {} is not {}", format, kFormat);
  if (version != buildVersion()) return "made by another build of the game";
  if (key != hash) return "made for other geometry";
  if (size == 0 || size > kMaxCacheBytes) return fmt::format("bad data size {}", size);
  out.resize(size);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) return "the file is cut short";
  if (in.peek() != std::ifstream::traits_type::eof()) return "extra bytes after the data";
  if (checksum(out.data(), out.size()) != sum) return "the checksum does not match the data";
  return {};
}

std::string writeNavCache(const std::string& path, std::uint64_t hash,
                          const std::vector<unsigned char>& data) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the file before the rename. The field order must match readNavCache,
    // and numbers are stored in the machine's own byte order.
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    const std::uint64_t size = data.size();
    const std::uint64_t sum = checksum(data.data(), data.size());
    const std::array<char, kVersionBytes> version = buildVersion();
    o.write(kMagic, sizeof kMagic);
    o.write(reinterpret_cast<const char*>(&kFormat), sizeof kFormat);
    o.write(version.data(), static_cast<std::streamsize>(version.size()));
    o.write(reinterpret_cast<const char*>(&hash), sizeof hash);
    o.write(reinterpret_cast<const char*>(&size), sizeof size);
    o.write(reinterpret_cast<const char*>(&sum), sizeof sum);
    o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(size));
    o.flush();
    if (!o) {
      fs::remove(tmp, ec);
      return "could not write " + tmp;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return "could not replace " + path + ": " + ec.message();
  }
  return {};
}

}  // namespace nl::detail
