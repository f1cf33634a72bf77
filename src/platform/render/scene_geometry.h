#pragma once
// Private to the renderer: the vertex layout of scene meshes, their GPU
// buffers, and the merging of static renderers into batches by look and by
// cell of space, so a frame can skip cells out of view and draw near ones first.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"
#include "platform/render/material.h"

namespace nl {

class Mesh;
class MeshRenderer;

struct SceneVertex {
  float pos[3];
  float normal[3];
  float color[4];
  float texPos[3];  ///< Pattern position: object space times scale, or the mesh's uv.
  float texAxis;    ///< Plane the pattern is projected on: 0 xy, 1 zy, 2 xz.
};

struct GpuMesh {
  gl::VertexArray vao;
  gl::Buffer vbo;
  gl::Buffer ibo;
  GLsizei indexCount = 0;
};

/// Edge of the cubic cells static geometry is merged by (m). A room or two
/// per cell keeps the draws few while rooms out of view are skipped whole.
inline constexpr float kBatchCell = 4.0f;
/// Size (see worldSize) above which a piece counts as large: floors, walls
/// and ceilings are drawn after the furniture in front of them (m).
inline constexpr float kLargeSize = 2.5f;

/// Static geometry of one look, layer, cell and size class, merged in world space.
struct StaticBatch {
  Material look;  ///< Colour white: the renderers' colours are baked into the vertices.
  int layer = 0;
  bool large = false;
  Vec3 boundsMin{0};
  Vec3 boundsMax{0};
  GpuMesh gpu;
};

/// Where a point or spot lamp reaches: the static faces it lights are cut finer.
struct LampReach {
  Vec3 centre{0};
  float range = 0;
};

/// The faces of a large solid static renderer in world space, which hide
/// what lies behind them (see OcclusionBuffer).
struct Occluder {
  int layer = 0;
  bool doubleSided = false;
  Vec3 boundsMin{0};
  Vec3 boundsMax{0};
  std::vector<Vec3> corners;  ///< Three per triangle.
};

GpuMesh uploadMesh(const std::vector<SceneVertex>& vertices,
                   const std::vector<std::uint32_t>& indices);
/// A mesh in object space for drawing on its own.
GpuMesh uploadObjectMesh(const Mesh& mesh);
/// Half the diagonal of a renderer's scaled bounds (m).
float worldSize(const MeshRenderer& r);
/// Merges the solid static renderers (see-through ones are left out: they
/// are sorted per object each frame). Faces are cut into small triangles
/// near the lamps in `lamps` and left coarse where none reaches.
std::vector<StaticBatch> buildStaticBatches(const std::vector<MeshRenderer*>& renderers,
                                            const std::vector<LampReach>& lamps);
/// The large solid static renderers (walls, floors, ceilings) as occluders.
std::vector<Occluder> buildOccluders(const std::vector<MeshRenderer*>& renderers);

}  // namespace nl
