#pragma once
// Private to the renderer: draws the scenes' mesh renderers through one
// camera. Static renderers are merged per look into shared buffers, rebuilt
// only when the set of static renderers (or one of them) changes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/frame_stats.h"
#include "platform/render/gl_objects.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace nl {

class Scene;
class Camera;
class Light;
class Mesh;
class MeshRenderer;

/// What one frame draws, gathered once from the scenes.
struct FrameContent {
  std::vector<MeshRenderer*> dynamicRenderers;
  std::vector<MeshRenderer*> staticRenderers;
  std::vector<Light*> lights;
  std::vector<Camera*> cameras;  ///< Enabled, on shown objects.
  SceneLook look;
};

class ScenePass {
 public:
  [[nodiscard]] bool init(std::string& error);

  /// Collects what is shown in `scenes`; the look comes from the first
  /// RenderSettings found, else `defaultLook`.
  static void gather(const Scene* const* scenes, int count, const SceneLook& defaultLook,
                     FrameContent& out);
  /// Rebuilds the merged static geometry if it no longer matches.
  void prepare(const FrameContent& content);
  /// Draws through `camera` into the bound framebuffer of size w x h.
  void draw(const FrameContent& content, const Camera& camera, int w, int h,
            RenderCounters& counters);
  /// Forgets the merged static geometry (the next frame rebuilds it).
  void invalidateStatic() { staticSignature_.clear(); }
  int staticRebuilds() const { return staticRebuilds_; }
  std::size_t staticBatchCount() const { return batches_.size(); }

 private:
  struct Vertex {
    float pos[3];
    float normal[3];
    float color[4];
    float texPos[3];
    float texNrm[3];
  };
  struct GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vbo;
    gl::Buffer ibo;
    GLsizei indexCount = 0;
  };
  struct CachedMesh {
    std::weak_ptr<const Mesh> source;
    GpuMesh gpu;
    bool hasUvs = false;
  };
  struct Batch {
    Material look;
    int layer = 0;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    GpuMesh gpu;
  };

  static GpuMesh upload(const std::vector<Vertex>& vertices,
                        const std::vector<std::uint32_t>& indices);
  const CachedMesh& gpuMesh(const std::shared_ptr<const Mesh>& mesh);
  void rebuildStatic(const std::vector<MeshRenderer*>& renderers);
  void setLook(const Material& m, const Vec3& texScale);
  void drawMesh(const GpuMesh& mesh, bool doubleSided, RenderCounters& counters);

  gl::Program program_;
  std::unordered_map<std::uint64_t, CachedMesh> meshes_;
  std::vector<Batch> batches_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> staticSignature_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> scratchSignature_;
  int staticRebuilds_ = 0;
  int framesSincePurge_ = 0;
};

}  // namespace nl
