#pragma once
// Triangle meshes on the CPU side: the primitive shapes and meshes built in
// code (the house builder's walls and floors). A Mesh never changes once
// made; build a new one to change the shape.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace nl {

/// Vertex streams of a triangle list. Positions are required; the other
/// streams are either empty or as long as positions.
struct MeshData {
  std::vector<Vec3> positions;  ///< Object space (m).
  /// Unit normals. Empty: flat normals are made per triangle (the low-poly look).
  std::vector<Vec3> normals;
  std::vector<Color> colors;  ///< Per-vertex colour, multiplied with the material colour.
  /// Texture coordinates for the procedural patterns (1 unit = 1 m of pattern).
  /// Empty: patterns are projected from the object-space position.
  std::vector<Vec2> uvs;
  /// Three per triangle; cross(b - a, c - a) points to the side that is seen.
  /// Empty: every three positions make a triangle.
  std::vector<std::uint32_t> indices;
};

enum class PrimitiveShape {
  Box,       ///< 1 x 1 x 1 m cube about the origin.
  Sphere,    ///< 1 m across, low-poly.
  Capsule,   ///< 2 m tall along Y, 1 m across.
  Cylinder,  ///< 2 m tall along Y, 1 m across.
  Quad,      ///< 1 x 1 m in the XY plane, seen from -Z (facing a default camera).
  Plane,     ///< 10 x 10 m in the XZ plane, seen from above.
  Bevel,     ///< 1 x 1 x 1 m cube with its edges and corners cut (a tenth of a side).
};

inline constexpr int kPrimitiveShapeCount = 7;

/// Parses "box", "sphere", "capsule", "cylinder", "quad", "plane", "bevel"; false if unknown.
bool parsePrimitiveShape(std::string_view name, PrimitiveShape& out);

class Mesh : public Asset {
 public:
  static constexpr std::string_view kAssetKind = "mesh";

  struct Result {
    std::shared_ptr<const Mesh> mesh;
    std::string error;  ///< What is wrong with the data (stream lengths, indices).
  };
  /// Checks the streams and makes the mesh; fills in flat normals when none are given.
  [[nodiscard]] static Result create(MeshData data);
  /// The shared, built-once mesh of a primitive shape.
  static const std::shared_ptr<const Mesh>& primitive(PrimitiveShape shape);

  /// Triangle list with one entry per corner (no shared vertices needed).
  const std::vector<Vec3>& positions() const { return positions_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }  ///< May be empty.
  const std::vector<Vec2>& uvs() const { return uvs_; }         ///< May be empty.
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  bool hasUvs() const { return !uvs_.empty(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }

  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  /// Radius of the bounding sphere about the bounds' centre (m).
  float boundingRadius() const { return radius_; }
  /// Unique for the life of the process, so GPU caches can key on it.
  std::uint64_t serial() const { return serial_; }

 private:
  Mesh() = default;

  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uvs_;
  std::vector<std::uint32_t> indices_;
  Vec3 boundsMin_{0};
  Vec3 boundsMax_{0};
  float radius_ = 0;
  std::uint64_t serial_ = 0;
};

/// Appends an axis-aligned box to `data` (positions, flat normals, indices),
/// for builders that assemble furniture from parts.
void appendBox(MeshData& data, const Vec3& center, const Vec3& size, const Color& color);

}  // namespace nl
