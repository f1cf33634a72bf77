#pragma once
// Draws the scenes (through their cameras) and the UI draw list into the
// current GL context, writes screenshots and keeps frame timings. Make it
// after the Window, whose context must be current; headless runs make none.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/frame_stats.h"
#include "platform/render/render_scale_control.h"
#include "platform/render/render_settings.h"
#include "platform/render/ui_draw_list.h"

namespace nl {

class Scene;
class SceneManager;
class FontAtlas;
class UiPass;
class ScenePass;
struct FrameContent;

struct RendererOptions {
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  /// Ambient light and fog for scenes without a RenderSettings component.
  SceneLook defaultLook;
  /// Resolution of the 3D view against the window's; the UI is always drawn
  /// at full resolution. 0 picks 1 on a GPU and, on a software rasteriser
  /// (Mesa's llvmpipe), where every pixel costs CPU time, a scale chosen from
  /// the frame's work time (see frameWorked), starting at 0.5. Any other
  /// value holds. [Limit: 0 or 0.25..1]
  float renderScale = 0;
};

class Renderer {
 public:
  struct Result {
    std::unique_ptr<Renderer> renderer;
    std::string error;  ///< A shader the driver refused, a missing font.
  };
  /// Needs a current OpenGL 3.3 core context (Window::create makes one).
  [[nodiscard]] static Result create(const RendererOptions& options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// One frame of the active scene and the kept objects, then `ui` on top
  /// (may be null), into the window's framebuffer of width x height pixels.
  void render(SceneManager& scenes, const UiDrawList* ui, int width, int height);
  /// The same for a list of scenes (null entries are skipped).
  void render(const Scene* const* scenes, int count, const UiDrawList* ui, int width, int height);
  /// A frame with nothing but a clear (a baseline for benchmarks).
  void clear(int width, int height, const Color& color);

  /// Writes the frame last drawn as a PNG. Call after render() and before
  /// Window::swap(). Returns the error, empty on success.
  [[nodiscard]] std::string saveScreenshot(const std::string& path) const;

  /// Size of `t.text` laid out as drawn (wrapping at t.rect.w when t.wrap).
  Vec2 measureText(const UiText& t);

  /// CPU time spent in render() per frame (ms); GPU work finishes at the swap.
  const FrameStats& cpuTimes() const { return cpuTimes_; }
  /// Starts the timings afresh (after loading, say).
  void resetCpuTimes() { cpuTimes_.reset(); }
  /// Draw calls, triangles and lights of the last frame.
  const RenderCounters& counters() const { return counters_; }
  /// See RendererOptions::renderScale (0 picks again). [Limit: 0 or 0.25..1]
  void setRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  /// Whether the scale follows the frame's work time (see frameWorked).
  bool adaptiveScale() const { return adaptive_; }
  /// The work of the frame last drawn, from its start to the end of the swap
  /// without the frame cap's sleep (ms). With an adaptive scale it counts
  /// towards the next choice when the frame drew the 3D view.
  void frameWorked(double ms);
  /// Times the adaptive scale changed since the start.
  int scaleChanges() const { return scaleControl_.changes(); }
  /// A new house: the adaptive scale measures afresh (it starts where it is).
  void restartScaleControl() { scaleControl_.restart(); }
  /// Merges the static geometry again on the next frame.
  void invalidateStaticBatches();

  /// The player's brightness, a gamma on the 3D view: its colours (0..1, as
  /// seen) are raised to 1 / brightness where each pixel is finished, so 1
  /// leaves the picture as drawn and 1.5 lifts the shadows. The UI is left
  /// alone, so it reads the same at any setting. [Limit: 0.25..4; the curve is fitted for 0.5..2]
  void setBrightness(float brightness);
  float brightness() const { return brightness_; }
  /// A vignette of `color` over the 3D view towards its edges; 0 none, 1 the
  /// corners fully coloured. [Limit: 0..1]
  void setVignette(const Color& color, float strength);
  float vignette() const { return vignette_.a; }

 private:
  Renderer();
  unsigned textureOf(const std::shared_ptr<const RenderTexture>& texture);
  /// Stretches `texture` over the window's framebuffer (bilinear), with the
  /// vignette when it is set.
  void upscale(unsigned texture, int width, int height);
  /// Builds the stretch's programs on first use; false if the driver refused them.
  bool stretchReady();

  struct Targets;
  RendererOptions options_;
  std::unique_ptr<FontAtlas> atlas_;
  std::unique_ptr<UiPass> ui_;
  std::unique_ptr<ScenePass> scene_;
  std::unique_ptr<Targets> targets_;
  std::unique_ptr<FrameContent> content_;
  FrameStats cpuTimes_;
  RenderCounters counters_;
  float renderScale_ = 1;
  bool adaptive_ = false;
  bool drewView_ = false;  ///< The last frame drew the main 3D view.
  RenderScaleControl scaleControl_;
  float brightness_ = 1;
  Vec4 gammaPoly_{0, 1, 0, 0};  ///< The brightness curve (see ScenePass::setBrightnessCurve).
  Color vignette_{0, 0, 0, 0};  ///< rgb the colour, a the strength.
  bool softwareGl_ = false;
  std::int64_t framesDrawn_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace nl
