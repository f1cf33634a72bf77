// Draws a fixed number of frames of the benchmark's furnished room, for
// instruction counts (callgrind: the difference between two frame counts is
// the cost of a frame), screenshots and overdraw, where bench_render's timed
// loop does not fit.
//
//   render_frames CRATES SCALE_PCT FRAMES [--shot FILE.png] [--overdraw] [--gles]
//
// --overdraw counts, in the stencil buffer of the last frame, the fragments
// that passed the depth test (the UI left out) and prints them per covered
// pixel (desktop GL only: ES cannot read the stencil buffer back). --gles
// draws through OpenGL ES 3.0.

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gl_session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "sample_room.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

void printOverdraw() {
  std::vector<unsigned char> counts(static_cast<std::size_t>(kW) * kH);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, counts.data());
  long shaded = 0, covered = 0;
  for (const unsigned char c : counts) {
    shaded += c;
    covered += c > 0;
  }
  std::printf("overdraw %.2f (%ld fragments over %ld pixels)\n",
              covered ? static_cast<double>(shaded) / static_cast<double>(covered) : 0.0, shaded,
              covered);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: render_frames CRATES SCALE_PCT FRAMES [--shot FILE] [--overdraw] "
                 "[--gles]\n");
    return 2;
  }
  const int crates = std::atoi(argv[1]);
  const float scale = static_cast<float>(std::atoi(argv[2])) / 100.0f;
  const int frames = std::atoi(argv[3]);
  std::string shot;
  bool overdraw = false;
  bool gles = false;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) shot = argv[++i];
    if (std::strcmp(argv[i], "--overdraw") == 0) overdraw = true;
    if (std::strcmp(argv[i], "--gles") == 0) gles = true;
  }
  if (overdraw && gles) {
    std::fprintf(stderr, "render_frames: --overdraw reads the stencil buffer, which ES cannot\n");
    return 2;
  }

  std::optional<nl::bench::GlSession> gl = nl::bench::openGlSession("render_frames", kW, kH, gles);
  if (!gl) return 1;
  nl::Renderer& renderer = *gl->renderer;
  nl::Engine engine;
  engine.scenes().replaceActive(std::make_unique<nl::Scene>("room", -1, engine.services()));
  const nl::testing::SampleRoom room =
      nl::testing::buildSampleRoom(*engine.scenes().activeScene(), crates);
  nl::UiDrawList ui;
  const nl::UiStyle style;
  ui.box({{24, kH - 96, 460, 72},
          style.panel,
          style.cornerRadius,
          style.borderWidth,
          style.panelBorder});
  nl::UiText t;
  t.rect = {44, kH - 90, 420, 40};
  t.text = "Find the key · Найди ключ · Βρες το κλειδί";
  t.size = 24;
  t.color = style.text;
  ui.text(t);
  ui.text("Level 3", 24, 20, 32, style.text);
  renderer.setRenderScale(scale);

  // A few frames first, so every shader variant is compiled before counting.
  for (int i = 0; i < 3; ++i) {
    renderer.render(engine.scenes(), &ui, kW, kH);
    gl->window->swap();
  }
  glFinish();
  float yaw = 0;
  for (int i = 0; i < frames; ++i) {
    yaw += 20;
    room.camera->transform().setEulerAngles({14, 12 + 25 * std::sin(yaw * 0.02f), 0});
    const bool last = i == frames - 1;
    if (last && overdraw) {
      glClearStencil(0);
      glClear(GL_STENCIL_BUFFER_BIT);
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 0, 0xff);
      glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
      renderer.setRenderScale(1);  // the stencil buffer is the window's
      renderer.render(engine.scenes(), nullptr, kW, kH);
      printOverdraw();
      glDisable(GL_STENCIL_TEST);
    } else {
      renderer.render(engine.scenes(), &ui, kW, kH);
    }
    if (last && !shot.empty()) {
      const std::string error = renderer.saveScreenshot(shot);
      if (!error.empty()) std::fprintf(stderr, "render_frames: %s\n", error.c_str());
    }
    gl->window->swap();
  }
  glFinish();
  std::printf("triangles %d, draws %d\n", renderer.counters().triangles,
              renderer.counters().drawCalls);
  return 0;
}
