#include "platform/render/scene_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace nl {

namespace {

// Light is worked out at the corners of static triangles, so how long an
// edge may be depends on how fast the light changes along it. A lamp's light
// falls off with its distance d roughly as 1 / (1 + d^2), whose relative
// change per metre shrinks as 1 / d: near a lamp edges stay short, further
// out they may grow in proportion, and where no lamp reaches only the fog
// (which varies slowly) needs corners.
constexpr float kMaxEdge = 0.9f;       ///< Longest edge of a triangle right by a lamp (m).
constexpr float kEdgePerMetre = 0.4f;  ///< Edge allowed per metre of distance to the lamp.
constexpr float kUnlitEdge = 3.0f;     ///< Longest edge where no lamp reaches (m).

bool sameLook(const Material& a, const Material& b) {
  return a.pattern == b.pattern && a.tint == b.tint && a.scale == b.scale &&
         a.emissive == b.emissive && a.doubleSided == b.doubleSided;
}

// The plane a triangle's pattern is projected on, from its object-space
// normals: the one the surface faces most (0 xy, 1 zy, 2 xz). Chosen per
// triangle so a pattern never smears across a face; meshes with uvs use xy.
float patternAxis(const Mesh& m, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
  if (m.hasUvs()) return 0;
  const Vec3 n = glm::abs(m.normals()[i0] + m.normals()[i1] + m.normals()[i2]);
  if (n.y >= n.x && n.y >= n.z) return 2;
  return n.x >= n.z ? 1.0f : 0.0f;
}

// One vertex of a mesh, with the pattern position either taken from the
// mesh's uvs or from its object-space position.
SceneVertex meshVertex(const Mesh& m, std::size_t i, const Mat4* world,
                       const glm::mat3* normalWorld, const Vec3& scale, const Color& tint,
                       float axis) {
  SceneVertex v{};
  const Vec3 p = m.positions()[i];
  const Vec3 n = m.normals()[i];
  const Vec3 wp = world ? Vec3(*world * Vec4(p, 1)) : p;
  const Vec3 wn = normalWorld ? glm::normalize(*normalWorld * n) : n;
  const Color c = (m.colors().empty() ? Color(1) : m.colors()[i]) * tint;
  const Vec3 tp = m.hasUvs() ? Vec3(m.uvs()[i], 0) : p * scale;
  for (int k = 0; k < 3; ++k) {
    v.pos[k] = wp[k];
    v.normal[k] = wn[k];
    v.texPos[k] = tp[k];
  }
  for (int k = 0; k < 4; ++k) v.color[k] = c[k];
  v.texAxis = axis;
  return v;
}

SceneVertex midpoint(const SceneVertex& a, const SceneVertex& b) {
  SceneVertex m{};
  const auto* pa = reinterpret_cast<const float*>(&a);
  const auto* pb = reinterpret_cast<const float*>(&b);
  auto* pm = reinterpret_cast<float*>(&m);
  for (std::size_t k = 0; k < sizeof(SceneVertex) / sizeof(float); ++k)
    pm[k] = (pa[k] + pb[k]) * 0.5f;
  return m;
}

float distance2(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The longest edge a triangle with these bounds may keep, from the lamps
// that reach it (see kEdgePerMetre).
float edgeLimit(const Vec3& lo, const Vec3& hi, const std::vector<LampReach>& lamps) {
  float limit = kUnlitEdge;
  for (const LampReach& l : lamps) {
    const Vec3 d = glm::clamp(l.centre, lo, hi) - l.centre;
    const float d2 = glm::dot(d, d);
    if (d2 > l.range * l.range) continue;
    limit = std::min(limit, std::max(kMaxEdge, kEdgePerMetre * std::sqrt(d2)));
  }
  return limit;
}

void subdivide(const SceneVertex& a, const SceneVertex& b, const SceneVertex& c,
               const std::vector<LampReach>& lamps, std::vector<SceneVertex>& out, int depth) {
  // Big faces are halved across their longest edge until a lamp's pool can
  // show on them.
  const float ab = distance2(a.pos, b.pos), bc = distance2(b.pos, c.pos),
              ca = distance2(c.pos, a.pos);
  const float longest = std::max(ab, std::max(bc, ca));
  float limit = kMaxEdge;
  if (longest > kMaxEdge * kMaxEdge) {
    const Vec3 pa(a.pos[0], a.pos[1], a.pos[2]), pb(b.pos[0], b.pos[1], b.pos[2]),
        pc(c.pos[0], c.pos[1], c.pos[2]);
    limit = edgeLimit(glm::min(pa, glm::min(pb, pc)), glm::max(pa, glm::max(pb, pc)), lamps);
  }
  if (longest <= limit * limit || depth >= 14) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  if (longest == ab) {
    const SceneVertex m = midpoint(a, b);
    subdivide(a, m, c, lamps, out, depth + 1);
    subdivide(m, b, c, lamps, out, depth + 1);
  } else if (longest == bc) {
    const SceneVertex m = midpoint(b, c);
    subdivide(a, b, m, lamps, out, depth + 1);
    subdivide(a, m, c, lamps, out, depth + 1);
  } else {
    const SceneVertex m = midpoint(c, a);
    subdivide(a, b, m, lamps, out, depth + 1);
    subdivide(m, b, c, lamps, out, depth + 1);
  }
}

// Corners shared by neighbouring triangles are lit once: the vertex stage of
// a software rasteriser runs on the calling thread.
void weld(std::vector<SceneVertex>& vertices, std::vector<std::uint32_t>& indices) {
  struct Hash {
    std::size_t operator()(const SceneVertex& v) const {
      const auto* p = reinterpret_cast<const std::uint32_t*>(&v);
      std::size_t h = 1469598103934665603ull;
      for (std::size_t k = 0; k < sizeof(SceneVertex) / 4; ++k) h = (h ^ p[k]) * 1099511628211ull;
      return h;
    }
  };
  struct Same {
    bool operator()(const SceneVertex& a, const SceneVertex& b) const {
      return std::memcmp(&a, &b, sizeof(SceneVertex)) == 0;
    }
  };
  std::unordered_map<SceneVertex, std::uint32_t, Hash, Same> seen;
  std::vector<SceneVertex> unique;
  indices.clear();
  for (const SceneVertex& v : vertices) {
    auto [it, fresh] = seen.emplace(v, static_cast<std::uint32_t>(unique.size()));
    if (fresh) unique.push_back(v);
    indices.push_back(it->second);
  }
  vertices = std::move(unique);
}

}  // namespace

GpuMesh uploadMesh(const std::vector<SceneVertex>& vertices,
                   const std::vector<std::uint32_t>& indices) {
  GpuMesh g;
  g.vao = gl::makeVertexArray();
  g.vbo = gl::makeBuffer();
  g.ibo = gl::makeBuffer();
  glBindVertexArray(g.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SceneVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const std::array<std::pair<int, std::size_t>, 5> attrs{{{3, offsetof(SceneVertex, pos)},
                                                          {3, offsetof(SceneVertex, normal)},
                                                          {4, offsetof(SceneVertex, color)},
                                                          {3, offsetof(SceneVertex, texPos)},
                                                          {1, offsetof(SceneVertex, texAxis)}}};
  for (GLuint i = 0; i < attrs.size(); ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].first, GL_FLOAT, GL_FALSE, sizeof(SceneVertex),
                          reinterpret_cast<const void*>(attrs[i].second));
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  return g;
}

GpuMesh uploadObjectMesh(const Mesh& mesh) {
  // A corner shared by triangles projected on different planes is split.
  std::vector<SceneVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::unordered_map<std::uint64_t, std::uint32_t> made;
  const auto& src = mesh.indices();
  for (std::size_t t = 0; t + 2 < src.size(); t += 3) {
    const float axis = patternAxis(mesh, src[t], src[t + 1], src[t + 2]);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint64_t key = std::uint64_t{src[t + k]} << 2 | static_cast<std::uint64_t>(axis);
      auto [at, fresh] = made.emplace(key, static_cast<std::uint32_t>(vertices.size()));
      if (fresh)
        vertices.push_back(meshVertex(mesh, src[t + k], nullptr, nullptr, Vec3(1), Color(1), axis));
      indices.push_back(at->second);
    }
  }
  return uploadMesh(vertices, indices);
}

float worldSize(const MeshRenderer& r) {
  const Mesh& m = *r.mesh();
  return glm::length((m.boundsMax() - m.boundsMin()) * glm::abs(r.transform().lossyScale())) * 0.5f;
}

std::vector<StaticBatch> buildStaticBatches(const std::vector<MeshRenderer*>& renderers,
                                            const std::vector<LampReach>& lamps) {
  // Small pieces first: a book hides the back of its case, a table the rug,
  // and a batch is drawn in the order its triangles were added.
  std::vector<std::pair<float, MeshRenderer*>> bySize;
  bySize.reserve(renderers.size());
  for (MeshRenderer* r : renderers) bySize.emplace_back(worldSize(*r), r);
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  struct Building {
    StaticBatch batch;
    std::vector<SceneVertex> vertices;
  };
  std::vector<Building> building;
  std::vector<Material> looks;
  // Look, layer, size class and cell.
  std::map<std::array<int, 6>, std::size_t> byKey;
  std::vector<SceneVertex> pieces;
  for (const auto& [size, r] : bySize) {
    const Material m = r->material();
    if (m.transparent()) continue;
    auto look =
        std::find_if(looks.begin(), looks.end(), [&](const Material& l) { return sameLook(l, m); });
    if (look == looks.end()) look = looks.insert(looks.end(), m);
    const int lookIndex = static_cast<int>(look - looks.begin());
    const int layer = r->gameObject().layer();
    const bool large = size > kLargeSize;

    const Transform& t = r->transform();
    const Mat4& world = t.localToWorld();
    const glm::mat3 normalWorld = glm::transpose(glm::inverse(glm::mat3(world)));
    const Mesh& mesh = *r->mesh();
    const Vec3 scale = t.lossyScale();
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const float axis = patternAxis(mesh, idx[i], idx[i + 1], idx[i + 2]);
      pieces.clear();
      subdivide(meshVertex(mesh, idx[i], &world, &normalWorld, scale, m.color, axis),
                meshVertex(mesh, idx[i + 1], &world, &normalWorld, scale, m.color, axis),
                meshVertex(mesh, idx[i + 2], &world, &normalWorld, scale, m.color, axis), lamps,
                pieces, 0);
      // Each small triangle goes to the cell of its centre, so a long wall
      // is split between the cells it passes through.
      for (std::size_t k = 0; k + 2 < pieces.size(); k += 3) {
        Vec3 centre(0);
        for (std::size_t c = 0; c < 3; ++c)
          centre += Vec3(pieces[k + c].pos[0], pieces[k + c].pos[1], pieces[k + c].pos[2]);
        const glm::ivec3 cell(glm::floor(centre / (3.0f * kBatchCell)));
        const std::array<int, 6> key{lookIndex, layer, large ? 1 : 0, cell.x, cell.y, cell.z};
        auto [at, fresh] = byKey.emplace(key, building.size());
        if (fresh) {
          Building& b = building.emplace_back();
          b.batch.look = m;
          b.batch.look.color = Color(1);
          b.batch.layer = layer;
          b.batch.large = large;
          b.batch.boundsMin = b.batch.boundsMax =
              Vec3(pieces[k].pos[0], pieces[k].pos[1], pieces[k].pos[2]);
        }
        Building& b = building[at->second];
        for (std::size_t c = 0; c < 3; ++c) {
          const SceneVertex& v = pieces[k + c];
          const Vec3 p(v.pos[0], v.pos[1], v.pos[2]);
          b.batch.boundsMin = glm::min(b.batch.boundsMin, p);
          b.batch.boundsMax = glm::max(b.batch.boundsMax, p);
          b.vertices.push_back(v);
        }
      }
    }
  }
  std::vector<StaticBatch> out;
  out.reserve(building.size());
  std::vector<std::uint32_t> indices;
  for (Building& b : building) {
    weld(b.vertices, indices);
    b.batch.gpu = uploadMesh(b.vertices, indices);
    out.push_back(std::move(b.batch));
  }
  return out;
}

std::vector<Occluder> buildOccluders(const std::vector<MeshRenderer*>& renderers) {
  std::vector<Occluder> out;
  for (const MeshRenderer* r : renderers) {
    const Material m = r->material();
    if (m.transparent() || worldSize(*r) <= kLargeSize) continue;
    Occluder& o = out.emplace_back();
    o.layer = r->gameObject().layer();
    o.doubleSided = m.doubleSided;
    const Mat4& world = r->transform().localToWorld();
    const Mesh& mesh = *r->mesh();
    for (const std::uint32_t i : mesh.indices())
      o.corners.push_back(Vec3(world * Vec4(mesh.positions()[i], 1)));
    o.boundsMin = o.boundsMax = o.corners.empty() ? Vec3(world[3]) : o.corners.front();
    for (const Vec3& p : o.corners) {
      o.boundsMin = glm::min(o.boundsMin, p);
      o.boundsMax = glm::max(o.boundsMax, p);
    }
  }
  return out;
}

}  // namespace nl
