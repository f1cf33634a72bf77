#pragma once
// Private to the renderer: draws the scenes' mesh renderers through one
// camera. Static renderers are merged per look and cell into shared buffers,
// rebuilt only when the set of static renderers (or one of them) changes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/layers.h"
#include "platform/render/frame_stats.h"
#include "platform/render/gl_objects.h"
#include "platform/render/material.h"
#include "platform/render/occlusion_buffer.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_geometry.h"

namespace nl {

class Scene;
class Camera;
class Light;
class Mesh;
class MeshRenderer;
class Transform;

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
  using Frustum = std::array<Vec4, 6>;

  [[nodiscard]] bool init(std::string& error);
  /// Flushes the GL queue after about this many triangles (0: never); see drawMesh.
  void setFlushTriangles(int triangles) { flushTriangles_ = triangles; }

  /// Collects what is shown in `scenes`; the look comes from the first
  /// RenderSettings found, else `defaultLook`.
  static void gather(const Scene* const* scenes, int count, const SceneLook& defaultLook,
                     FrameContent& out);
  /// Rebuilds the merged static geometry if it no longer matches.
  void prepare(const FrameContent& content);
  /// Draws through `camera` into the bound framebuffer of size w x h.
  void draw(const FrameContent& content, const Camera& camera, int w, int h,
            RenderCounters& counters);
  /// The brightness curve of the next draws: v^(1/b) of the brightest channel
  /// of each finished pixel, as s (x + s (y + s (z + s w))) with s = sqrt(v);
  /// (0, 1, 0, 0) leaves the picture as drawn. The clear colour is raised to
  /// 1 / `brightness` exactly.
  void setBrightnessCurve(const Vec4& curve, float brightness) {
    curve_ = curve;
    brightness_ = brightness;
  }
  /// Forgets the merged static geometry (the next frame rebuilds it).
  void invalidateStatic() { staticSignature_.clear(); }
  int staticRebuilds() const { return staticRebuilds_; }
  std::size_t staticBatchCount() const { return batches_.size(); }

 private:
  struct CachedMesh {
    std::weak_ptr<const Mesh> source;
    GpuMesh gpu;
    bool hasUvs = false;
  };
  /// A solid draw of one frame: a static batch or a dynamic renderer.
  struct Solid {
    const StaticBatch* batch = nullptr;
    const MeshRenderer* renderer = nullptr;
    Material look;
    bool large = false;
    float distance = 0;  ///< From the camera to the nearest point of its bounds (m).
  };

  struct SeeThrough {
    const MeshRenderer* renderer;
    Material look;
    float distance;  ///< From the camera (m); drawn far to near.
  };

  const CachedMesh& gpuMesh(const std::shared_ptr<const Mesh>& mesh);
  /// The program of a pattern, current and with this view's uniforms and
  /// the given lights (a mask from lightsReaching) set.
  gl::Program& useProgram(SurfacePattern pattern, std::uint32_t lights);
  /// The view's lights (bit i: light i) whose reach touches the box.
  std::uint32_t lightsReaching(const Vec3& lo, const Vec3& hi) const;
  void setLook(gl::Program& p, const Material& m, const Vec3& texScale, const Mat4& model);
  void drawMesh(const GpuMesh& mesh, bool doubleSided, RenderCounters& counters);
  /// In the frustum and not hidden behind the occluders.
  bool visible(const MeshRenderer& r, const Frustum& planes) const;
  /// Fills the occlusion buffer for a perspective view.
  void drawOccluders(const Camera& camera, const Mat4& viewProj, float aspect,
                     const Frustum& planes, const Vec3& eye);
  void drawOne(const MeshRenderer& r, const Material& m, RenderCounters& counters);
  /// Solid batches and dynamic renderers in view, near to far with the large
  /// pieces last, so hidden pixels fail the depth test before they are shaded;
  /// see-through ones go to `seeThrough`.
  void drawOpaque(const FrameContent& content, LayerMask mask, const Frustum& planes,
                  const Vec3& eye, std::vector<SeeThrough>& seeThrough, RenderCounters& counters);

  static constexpr int kPatterns = kSurfacePatternCount;
  /// Builds the program of pattern i; false (and why) if the driver refuses it.
  bool buildProgram(int i, std::string& error);
  std::array<gl::Program, kPatterns> programs_;
  std::array<bool, kPatterns> programTried_{};
  gl::Program* current_ = nullptr;
  /// Uniforms shared by every draw of one view, set on each program at its first use.
  struct View {
    Mat4 viewProj{1};
    Vec3 eye{0};
    Vec4 curve{0, 1, 0, 0};
    SceneLook look;
    int lightCount = 0;
    std::array<Vec4, 8> lightPos{}, lightColor{}, lightSpot{};
    std::array<Vec4, 8> lightReach{};  ///< Centre and range; w < 0 reaches everywhere.
  } view_;
  std::array<unsigned, kPatterns> programView_{};
  std::array<std::uint32_t, kPatterns> programLights_{};  ///< The lights each program has.
  unsigned viewStamp_ = 0;
  std::unordered_map<std::uint64_t, CachedMesh> meshes_;
  std::vector<StaticBatch> batches_;
  std::vector<LampReach> lamps_;
  std::vector<Occluder> occluders_;
  OcclusionBuffer occlusion_;
  std::vector<Solid> solids_;
  const Transform* viewer_ = nullptr;  ///< The camera of the view being drawn.
  Vec4 curve_{0, 1, 0, 0};
  float brightness_ = 1;
  std::vector<SeeThrough> held_;  ///< Below the viewer: drawn last, over everything.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> staticSignature_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> scratchSignature_;
  int staticRebuilds_ = 0;
  int flushTriangles_ = 0;
  int trianglesSinceFlush_ = 0;
  int framesSincePurge_ = 0;
};

}  // namespace nl
