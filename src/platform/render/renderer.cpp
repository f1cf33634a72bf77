#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_objects.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_pass.h"
#include "platform/render/shaders.h"
#include "platform/render/ui_pass.h"

namespace nl {

namespace {

/// Triangles between flushes on a software rasteriser: fewer leaves its
/// workers idle while the frame is binned, many more costs a flush each.
constexpr int kSoftwareFlushTriangles = 2000;

/// The brightness curve that leaves a picture as drawn.
const Vec4 kIdentityCurve{0, 1, 0, 0};
}  // namespace

struct Renderer::Targets {
  struct Entry {
    std::weak_ptr<const RenderTexture> source;
    gl::Target target;
  };
  std::unordered_map<std::uint64_t, Entry> bySerial;
  gl::Target scaledView;  ///< The main view when drawn below full resolution.
  gl::Program upscale;    ///< Draws the scaled view over the whole window.
  gl::Program vignette;   ///< The same with the vignette.
  bool refused = false;   ///< The driver refused one of the two.
  gl::VertexArray noAttributes;
};

Renderer::Renderer()
    : scene_(std::make_unique<ScenePass>()),
      targets_(std::make_unique<Targets>()),
      content_(std::make_unique<FrameContent>()) {}

Renderer::~Renderer() = default;

Renderer::Result Renderer::create(const RendererOptions& options) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->options_ = options;
  FontAtlas::Result fonts = FontAtlas::create(options.fontPath, options.boldFontPath);
  if (!fonts.atlas) return {nullptr, fonts.error};
  r->atlas_ = std::move(fonts.atlas);
  std::string error;
  if (!r->scene_->init(error)) return {nullptr, error};
  // The stretch and the vignette are built when first needed: the menus, the
  // first thing shown, use neither.
  r->targets_->noAttributes = gl::makeVertexArray();
  r->ui_ = std::make_unique<UiPass>();
  if (!r->ui_->init(error)) return {nullptr, error};
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string gpu = name ? name : "";
  r->softwareGl_ = gpu.find("llvmpipe") != std::string::npos ||
                   gpu.find("softpipe") != std::string::npos ||
                   gpu.find("Software") != std::string::npos;
  // llvmpipe shades a frame only once it is flushed (see ScenePass::drawMesh).
  if (r->softwareGl_) r->scene_->setFlushTriangles(kSoftwareFlushTriangles);
  r->setRenderScale(options.renderScale);
  if (r->adaptive_)
    log::info("3D view drawn at a resolution chosen by the frame time on {}, from {:.0f} %", gpu,
              r->renderScale_ * 100);
  else if (r->renderScale_ < 1)
    log::info("3D view drawn at {:.0f} % resolution on {}", r->renderScale_ * 100, gpu);
  return {std::move(r), {}};
}

unsigned Renderer::textureOf(const std::shared_ptr<const RenderTexture>& texture) {
  auto& map = targets_->bySerial;
  auto it = map.find(texture->serial());
  if (it == map.end()) {
    it = map.emplace(texture->serial(), Targets::Entry{texture, {}}).first;
    if (!it->second.target.resize(texture->width(), texture->height())) {
      log::warn("render texture '{}' ({}x{}) cannot be made", texture->assetName(),
                texture->width(), texture->height());
      return 0;
    }
    // Until a camera draws into it, it shows nothing.
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.target.fbo.id());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return it->second.target.color.id();
}

void Renderer::render(SceneManager& scenes, const UiDrawList* ui, int width, int height) {
  const Scene* list[2] = {&scenes.persistentScene(), scenes.activeScene()};
  render(list, 2, ui, width, height);
}

void Renderer::render(const Scene* const* scenes, int count, const UiDrawList* ui, int width,
                      int height) {
  const auto start = std::chrono::steady_clock::now();
  width_ = width;
  height_ = height;
  const int rebuilds = scene_->staticRebuilds();
  counters_ = {};
  atlas_->beginFrame();

  ScenePass::gather(scenes, count, options_.defaultLook, *content_);
  scene_->prepare(*content_);

  Camera* main = nullptr;
  for (Camera* cam : content_->cameras) {
    if (cam->targetTexture) {
      if (cam->drawOnce && cam->hasDrawn()) continue;
      const GLuint tex = textureOf(cam->targetTexture);
      if (!tex) continue;
      const auto& entry = targets_->bySerial.at(cam->targetTexture->serial());
      glBindFramebuffer(GL_FRAMEBUFFER, entry.target.fbo.id());
      if (cam->drawOnce && framesDrawn_ == 0) {
        // The very first frame shows the picture's background colour and
        // draws the picture on the next: its shaders would be compiled, and
        // its scene shaded, before the first frame could reach the screen.
        const Color& c = cam->clearColor;
        glViewport(0, 0, entry.target.width, entry.target.height);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        continue;
      }
      cam->markDrawn();
      RenderCounters ignored;
      // A camera's picture (the minimap, the menus' backdrop) is shown as it
      // is drawn: the brightness is for the player's own view.
      scene_->setBrightnessCurve(kIdentityCurve, 1);
      scene_->draw(*content_, *cam, entry.target.width, entry.target.height, ignored);
      counters_.drawCalls += ignored.drawCalls;
      counters_.triangles += ignored.triangles;
    } else if (!main || cam->depth >= main->depth) {
      // Same rule as Camera::main: highest depth, the later one on a tie.
      main = cam;
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A window over the whole screen (a menu's background) hides the 3D view
  // and every UI layer under it: none of that is drawn.
  const std::optional<std::size_t> cover =
      ui ? ui->lastOpaqueCover(static_cast<float>(width), static_cast<float>(height))
         : std::nullopt;
  if (cover) main = nullptr;
  drewView_ = main != nullptr;
  scene_->setBrightnessCurve(gammaPoly_, brightness_);
  // Below full resolution, or with a vignette to show, the view goes through
  // a texture that the last pass stretches over the window.
  if (main && (renderScale_ < 1 || vignette_.a > 0) && stretchReady()) {
    const int sw = std::max(1, static_cast<int>(static_cast<float>(width) * renderScale_));
    const int sh = std::max(1, static_cast<int>(static_cast<float>(height) * renderScale_));
    gl::Target& view = targets_->scaledView;
    if (view.resize(sw, sh)) {
      glBindFramebuffer(GL_FRAMEBUFFER, view.fbo.id());
      scene_->draw(*content_, *main, sw, sh, counters_);
      upscale(view.color.id(), width, height);
    } else {
      scene_->draw(*content_, *main, width, height, counters_);
    }
  } else if (main) {
    scene_->draw(*content_, *main, width, height, counters_);
  } else {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (ui) {
    ui_->draw(
        *ui, width, height, *atlas_,
        [this](const std::shared_ptr<const RenderTexture>& t) { return textureOf(t); },
        cover.value_or(0));
    counters_.drawCalls += ui_->lastDrawCalls();
  }
  counters_.staticBatches = static_cast<int>(scene_->staticBatchCount());
  counters_.staticRebuilds = scene_->staticRebuilds() - rebuilds;

  // Render textures nobody holds any more give their memory back.
  std::erase_if(targets_->bySerial, [](const auto& e) { return e.second.source.expired(); });
  ++framesDrawn_;

  const auto end = std::chrono::steady_clock::now();
  cpuTimes_.add(std::chrono::duration<double, std::milli>(end - start).count());
}

bool Renderer::stretchReady() {
  Targets& t = *targets_;
  if (t.refused) return false;
  if (t.upscale && t.vignette) return true;
  std::string error;
  t.upscale =
      gl::Program::build("upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment, error);
  if (t.upscale)
    t.vignette =
        gl::Program::build("vignette", shaders::kUpscaleVertex, shaders::kVignetteFragment, error);
  if (t.upscale && t.vignette) return true;
  // Without them the view is drawn straight into the window, at full size.
  t.refused = true;
  adaptive_ = false;
  renderScale_ = 1;
  log::error("the view's stretch was refused by the driver; drawing at full resolution: {}", error);
  return false;
}

void Renderer::upscale(unsigned texture, int width, int height) {
  // A textured quad over the window rather than glBlitFramebuffer:
  // llvmpipe blits through a slower general path (about a third more work
  // for the same bilinear result). Two triangles measured cheaper there than
  // one triangle clipped to the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (vignette_.a > 0) {
    targets_->vignette.use();
    targets_->vignette.set("uVignette", vignette_);
  } else {
    targets_->upscale.use();
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(targets_->noAttributes.id());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

void Renderer::clear(int width, int height, const Color& color) {
  const auto start = std::chrono::steady_clock::now();
  width_ = width;
  height_ = height;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  counters_ = {};
  const auto end = std::chrono::steady_clock::now();
  cpuTimes_.add(std::chrono::duration<double, std::milli>(end - start).count());
}

std::string Renderer::saveScreenshot(const std::string& path) const {
  if (width_ <= 0 || height_ <= 0) return "no frame has been drawn yet";
  const auto w = static_cast<std::size_t>(width_), h = static_cast<std::size_t>(height_);
  std::vector<unsigned char> pixels(w * h * 4);
  // An error left by earlier drawing must not be taken for a failed read.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    log::warn("GL error {} before the screenshot", e);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (const GLenum e = glGetError(); e != GL_NO_ERROR)
    return "cannot read the frame back (GL error " + std::to_string(e) + ")";
  // GL's rows start at the bottom; PNG's at the top. The image is opaque.
  std::vector<unsigned char> flipped(pixels.size());
  for (std::size_t y = 0; y < h; ++y) {
    unsigned char* dst = flipped.data() + y * w * 4;
    std::memcpy(dst, pixels.data() + (h - 1 - y) * w * 4, w * 4);
    for (std::size_t x = 0; x < w; ++x) dst[x * 4 + 3] = 255;
  }
  if (!stbi_write_png(path.c_str(), width_, height_, 4, flipped.data(), width_ * 4))
    return "cannot write the screenshot to " + path;
  return {};
}

Vec2 Renderer::measureText(const UiText& t) {
  return layoutText(*atlas_, t, nullptr);
}

void Renderer::setRenderScale(float scale) {
  // Only a software rasteriser pays for every pixel on the CPU. A GPU draws
  // at full resolution: its swap may wait for vsync, which a work time
  // taken to the end of the swap cannot tell from a slow frame.
  adaptive_ = !(scale > 0) && softwareGl_;
  if (adaptive_) {
    scaleControl_ = RenderScaleControl();
    renderScale_ = scaleControl_.scale();
    return;
  }
  renderScale_ = scale > 0 ? clampf(scale, 0.25f, 1.0f) : 1.0f;
}

void Renderer::frameWorked(double ms) {
  if (!adaptive_ || !drewView_) return;
  if (!scaleControl_.addFrame(ms)) return;
  renderScale_ = scaleControl_.scale();
  log::debug("3D view scale {:.2f} (median frame work {:.1f} ms)", renderScale_,
             scaleControl_.lastMedianMs());
}

namespace {

// The least-squares fit of s^k over s in [0, 1] by a1 s + a2 s^2 + a3 s^3 +
// a4 s^4, from the normal equations: the Gram matrix of the powers is
// 1 / (i + j + 1), the right side 1 / (k + i + 1). Exact for k = 1 to 4.
Vec4 fitPower(double k) {
  double m[4][5];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = 1.0 / (i + j + 3);
    m[i][4] = 1.0 / (k + i + 2);
  }
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      const double f = m[r][i] / m[i][i];
      for (int c = i; c < 5; ++c) m[r][c] -= f * m[i][c];
    }
  }
  return Vec4(static_cast<float>(m[0][4] / m[0][0]), static_cast<float>(m[1][4] / m[1][1]),
              static_cast<float>(m[2][4] / m[2][2]), static_cast<float>(m[3][4] / m[3][3]));
}

}  // namespace

void Renderer::setBrightness(float brightness) {
  brightness_ = std::isfinite(brightness) ? clampf(brightness, 0.25f, 4.0f) : 1.0f;
  // v^(1/b) = s^(2/b) with s = sqrt(v), fitted in s.
  gammaPoly_ = fitPower(2.0 / brightness_);
}

void Renderer::setVignette(const Color& color, float strength) {
  vignette_ = Color(color.r, color.g, color.b,
                    std::isfinite(strength) ? clampf(strength, 0.0f, 1.0f) : 0.0f);
}

void Renderer::invalidateStaticBatches() {
  scene_->invalidateStatic();
}

}  // namespace nl
