/*
 * Turns vertex streams into checked meshes with bounds and a serial, and makes the built-in shapes
 * through that same check. Mesh::primitive runs buildPrimitive for every shape on first use and
 * hands the streams to Mesh::create, which rejects bad data, fills in indices and flat normals,
 * then measures the result. appendBox works a step earlier, on the caller's MeshData, and can be
 * called repeatedly before create. The serial counter is the one piece of shared state that keeps
 * changing, hence atomic.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <cmath>
#include <string>

namespace nl {

namespace {

// Starts at 1, so 0 remains the value of a Mesh that create has not finished.
std::atomic<std::uint64_t> nextSerial{1};

constexpr float kPi = 3.14159265358979f;

// Convex shapes about the origin are built as loose triangles and turned to
// face outwards here, which keeps the builders free of winding bookkeeping.
void addOutwardTriangle(MeshData& d, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 n = glm::cross(b - a, c - a);
  // The cross product is twice the triangle's area long, so this drops triangles below about 5e-7
  // square metres, such as those with two equal corners, which have no usable normal.
  if (glm::dot(n, n) < 1e-12f) return;
  // The centroid stands in for the outward direction: a normal pointing against it means the
  // corners run the wrong way, and swapping two reverses them. This needs the origin inside the
  // shape.
  if (glm::dot(n, (a + b + c) / 3.0f) < 0) std::swap(b, c);
  d.positions.insert(d.positions.end(), {a, b, c});
}

// The corners must follow the perimeter, because the split runs along the diagonal from a to c.
void addOutwardQuad(MeshData& d, Vec3 a, Vec3 b, Vec3 c, Vec3 e) {
  addOutwardTriangle(d, a, b, c);
  addOutwardTriangle(d, a, c, e);
}

// A ring of `segments` points at height y with the given radius.
Vec3 ringPoint(int i, int segments, float radius, float y) {
  // i may equal segments: the angle is then a full turn and lands on point 0 again up to rounding,
  // so callers can pass s + 1 without wrapping.
  const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

// Rings of a sphere of radius r whose upper half is lifted by `lift` and lower
// half lowered by it (a capsule when lift > 0).
MeshData roundShape(float r, float lift, int segments, int rings) {
  MeshData d;
  auto point = [&](int ring, int seg) {
    // phi runs from 0 at the top pole to pi at the bottom one. With 8 rings, ring 4 is the
    // equator, where rr reaches the full radius.
    const float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float y = r * std::cos(phi);
    const float rr = r * std::sin(phi);
    Vec3 p = ringPoint(seg, segments, rr, y);
    p.y += ring <= rings / 2 ? lift : -lift;
    return p;
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(ring, s), b = point(ring, s + 1);
      const Vec3 c = point(ring + 1, s + 1), e = point(ring + 1, s);
      // a and b coincide at the top pole, c and e at the bottom one, so the first and last bands
      // need one triangle per segment. The sphere's 12 segments and 8 rings give 2 * 12 + 6 * 24 =
      // 168 triangles.
      if (ring == 0)
        addOutwardTriangle(d, a, c, e);
      else if (ring == rings - 1)
        addOutwardTriangle(d, a, b, c);
      else
        addOutwardQuad(d, a, b, c, e);
    }
    // The capsule's straight middle joins the two half-spheres.
    if (lift > 0 && ring == rings / 2 - 1) {
      for (int s = 0; s < segments; ++s) {
        Vec3 a = point(rings / 2, s), b = point(rings / 2, s + 1);
        Vec3 c = b, e = a;
        c.y -= 2 * lift;
        e.y -= 2 * lift;
        addOutwardQuad(d, a, b, c, e);
      }
    }
  }
  return d;
}

// Leaves normals empty for every shape, so create gives each triangle a flat one. Only the box
// brings indices; the others list three positions per triangle.
MeshData buildPrimitive(PrimitiveShape shape) {
  MeshData d;
  switch (shape) {
    case PrimitiveShape::Box:
      appendBox(d, Vec3(0), Vec3(1), Color(1));
      // appendBox always writes colours. White changes nothing when multiplied with the material
      // colour, so the stream is dropped.
      d.colors.clear();
      break;
    case PrimitiveShape::Sphere:
      d = roundShape(0.5f, 0, 12, 8);
      break;
    case PrimitiveShape::Capsule:
      d = roundShape(0.5f, 0.5f, 12, 8);
      break;
    case PrimitiveShape::Cylinder: {
      constexpr int kSides = 12;
      for (int s = 0; s < kSides; ++s) {
        const Vec3 a = ringPoint(s, kSides, 0.5f, 1), b = ringPoint(s + 1, kSides, 0.5f, 1);
        const Vec3 c = ringPoint(s + 1, kSides, 0.5f, -1), e = ringPoint(s, kSides, 0.5f, -1);
        // Each side adds a wall quad and one wedge of each cap, so 12 sides make 12 * 4 = 48
        // triangles.
        addOutwardQuad(d, a, b, c, e);
        addOutwardTriangle(d, Vec3(0, 1, 0), a, b);
        addOutwardTriangle(d, Vec3(0, -1, 0), e, c);
      }
      break;
    }
    case PrimitiveShape::Quad:
      // Seen from -Z: cross(b - a, c - a) = -Z.
      d.positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0},
                     {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0},  {0.5f, -0.5f, 0}};
      break;
    case PrimitiveShape::Plane:
      // The first triangle's cross product is (0, 0, 10) x (10, 0, 10) = (0, 100, 0), so it faces
      // up. The winding is spelled out because the plane contains the origin, where
      // addOutwardTriangle can't tell the sides apart.
      d.positions = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, 5}, {5, 0, -5}};
      break;
    case PrimitiveShape::Bevel: {
      // Cut edges catch the lamp light, so a piece of furniture reads as
      // made rather than as a block: 6 faces, 12 edge strips, 8 corners.
      constexpr float kOut = 0.5f, kIn = 0.4f;
      // The corner point of signs s pushed out fully along `axis`.
      auto at = [&](Vec3 s, int axis) {
        // For s = (1, 1, 1) and axis 0 this gives (0.5, 0.4, 0.4). Each cube corner thus becomes
        // three points, one per adjoining face, and faces, strips and corner triangles meet at
        // them.
        Vec3 p = s * kIn;
        p[axis] = s[axis] * kOut;
        return p;
      };
      for (int axis = 0; axis < 3; ++axis) {
        // u and w are the two other axes, found by wrapping round: axis 1 gives u = 2 and w = 0.
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
          Vec3 a(0), b(0), c(0), e(0);
          a[axis] = b[axis] = c[axis] = e[axis] = side * kOut;
          a[u] = -kIn, a[w] = -kIn;
          b[u] = kIn, b[w] = -kIn;
          c[u] = kIn, c[w] = kIn;
          e[u] = -kIn, e[w] = kIn;
          addOutwardQuad(d, a, b, c, e);
        }
        // The edges running along `axis`.
        for (float su : {-1.0f, 1.0f})
          for (float sw : {-1.0f, 1.0f}) {
            Vec3 lo(0), hi(0);
            // lo and hi hold the signs of the cube corners at the two ends of this edge; the strip
            // spans from the border of the u face to that of the w face.
            lo[axis] = -1, hi[axis] = 1;
            lo[u] = hi[u] = su;
            lo[w] = hi[w] = sw;
            addOutwardQuad(d, at(lo, u), at(hi, u), at(hi, w), at(lo, w));
          }
      }
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
          for (float sz : {-1.0f, 1.0f}) {
            const Vec3 s(sx, sy, sz);
            addOutwardTriangle(d, at(s, 0), at(s, 1), at(s, 2));
          }
      break;
    }
  }
  return d;
}

}  // namespace

bool parsePrimitiveShape(std::string_view name, PrimitiveShape& out) {
  static constexpr std::array<std::pair<std::string_view, PrimitiveShape>, kPrimitiveShapeCount>
      kNames{{
          {"box", PrimitiveShape::Box},
          {"sphere", PrimitiveShape::Sphere},
          {"capsule", PrimitiveShape::Capsule},
          {"cylinder", PrimitiveShape::Cylinder},
          {"quad", PrimitiveShape::Quad},
          {"plane", PrimitiveShape::Plane},
          {"bevel", PrimitiveShape::Bevel},
      }};
  for (const auto& [n, s] : kNames) {
    if (n == name) {
      out = s;
      return true;
    }
  }
  return false;
}

// Checks come first and the first failure returns a null mesh with its message; on success the
// error is empty.
Mesh::Result Mesh::create(MeshData data) {
  const std::size_t n = data.positions.size();
  if (n == 0) return {nullptr, "mesh has no positions"};
  auto sameLength = [n](std::size_t len) { return len == 0 || len == n; };
  if (!sameLength(data.normals.size()))
    return {nullptr, "mesh has " + std::to_string(data.normals.size()) + " normals for " +
                         std::to_string(n) + " positions"};
  if (!sameLength(data.colors.size()))
    return {nullptr, "mesh has " + std::to_string(data.colors.size()) + " colours for " +
                         std::to_string(n) + " positions"};
  if (!sameLength(data.uvs.size()))
    return {nullptr, "mesh has " + std::to_string(data.uvs.size()) + " uvs for " +
                         std::to_string(n) + " positions"};
  if (data.indices.empty()) {
    if (n % 3 != 0)
      return {nullptr, "mesh has " + std::to_string(n) + " positions, not a multiple of 3"};
    // Numbering the positions in order lets the code below handle indexed data only.
    data.indices.resize(n);
    for (std::size_t i = 0; i < n; ++i) data.indices[i] = static_cast<std::uint32_t>(i);
  }
  if (data.indices.size() % 3 != 0)
    return {nullptr,
            "mesh has " + std::to_string(data.indices.size()) + " indices, not a multiple of 3"};
  // The lookups below are unchecked, so each index must be proved in range here; with 24 positions
  // the largest valid one is 23.
  for (std::size_t i = 0; i < data.indices.size(); ++i) {
    if (data.indices[i] >= n)
      return {nullptr, "mesh index " + std::to_string(i) + " is " +
                           std::to_string(data.indices[i]) + ", past the last of " +
                           std::to_string(n) + " positions"};
  }

  // The constructor is private, which std::make_shared could not reach.
  std::shared_ptr<Mesh> m(new Mesh());
  if (data.normals.empty()) {
    // Flat shading wants one normal per face, so every corner gets its own vertex.
    const std::size_t corners = data.indices.size();
    // A box with 24 positions and 36 indices therefore ends up with 36 vertices.
    m->positions_.reserve(corners);
    m->normals_.reserve(corners);
    for (std::size_t t = 0; t < corners; t += 3) {
      const Vec3& a = data.positions[data.indices[t]];
      const Vec3& b = data.positions[data.indices[t + 1]];
      const Vec3& c = data.positions[data.indices[t + 2]];
      Vec3 normal = glm::cross(b - a, c - a);
      const float len = glm::length(normal);
      // A triangle without area has no direction; the fixed up vector avoids dividing by zero and
      // keeps the triangle in the mesh.
      normal = len > 1e-12f ? normal / len : Vec3(0, 1, 0);
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t src = data.indices[t + static_cast<std::size_t>(k)];
        m->positions_.push_back(data.positions[src]);
        m->normals_.push_back(normal);
        if (!data.colors.empty()) m->colors_.push_back(data.colors[src]);
        if (!data.uvs.empty()) m->uvs_.push_back(data.uvs[src]);
      }
    }
    m->indices_.resize(corners);
    for (std::size_t i = 0; i < corners; ++i) m->indices_[i] = static_cast<std::uint32_t>(i);
  } else {
    m->positions_ = std::move(data.positions);
    m->normals_ = std::move(data.normals);
    m->colors_ = std::move(data.colors);
    m->uvs_ = std::move(data.uvs);
    m->indices_ = std::move(data.indices);
  }

  Vec3 lo = m->positions_.front(), hi = lo;
  for (const Vec3& p : m->positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The radius is taken about the middle of the bounds, so it needs a second pass once they are
  // final. For the unit box the farthest corner gives 3 * 0.25 = 0.75, a radius of about 0.866.
  const Vec3 center = (lo + hi) * 0.5f;
  float r2 = 0;
  for (const Vec3& p : m->positions_) r2 = std::max(r2, glm::dot(p - center, p - center));
  m->boundsMin_ = lo;
  m->boundsMax_ = hi;
  m->radius_ = std::sqrt(r2);
  m->serial_ = nextSerial.fetch_add(1);
  return {std::move(m), {}};
}

const std::shared_ptr<const Mesh>& Mesh::primitive(PrimitiveShape shape) {
  // Initialising a function-local static is thread-safe and happens once. The array is indexed by
  // enum value, so the enumerators must stay contiguous from 0 and agree with
  // kPrimitiveShapeCount.
  static const std::array<std::shared_ptr<const Mesh>, kPrimitiveShapeCount> kMeshes = [] {
    std::array<std::shared_ptr<const Mesh>, kPrimitiveShapeCount> out;
    for (int i = 0; i < kPrimitiveShapeCount; ++i)
      out[static_cast<std::size_t>(i)] =
          create(buildPrimitive(static_cast<PrimitiveShape>(i))).mesh;
    return out;
  }();
  return kMeshes[static_cast<std::size_t>(shape)];
}

// Positions already in d need indices of their own: create treats positions as implied triangles
// only while the index list is empty.
void appendBox(MeshData& d, const Vec3& center, const Vec3& size, const Color& color) {
  // Earlier vertices without a colour become white, which keeps the colour stream as long as the
  // positions.
  if (d.colors.size() < d.positions.size()) d.colors.resize(d.positions.size(), Color(1));
  // Without a normal stream the mesh gets flat normals, which for a box are the face normals.
  const bool keepNormals = !d.normals.empty();
  const Vec3 h = size * 0.5f;
  // Each face: its normal axis, then two in-plane axes ordered so that
  // cross(u, v) is the outward normal.
  const std::array<std::array<Vec3, 3>, 6> faces{{
      {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
      {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
      {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
      {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)},
  }};
  for (const auto& f : faces) {
    const Vec3 c = center + f[0] * h;
    const Vec3 u = f[1] * h, v = f[2] * h;
    // Must be read before the insert, as it is the index of this face's first corner. Corners are
    // not shared between faces, so a box adds 24 vertices and 36 indices.
    const std::uint32_t base = static_cast<std::uint32_t>(d.positions.size());
    d.positions.insert(d.positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    if (keepNormals) d.normals.insert(d.normals.end(), 4, f[0]);
    d.colors.insert(d.colors.end(), 4, color);
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Pads an existing uv stream for the new corners, since create rejects one of a different
  // length.
  if (!d.uvs.empty()) d.uvs.resize(d.positions.size(), Vec2(0));
}

}  // namespace nl
