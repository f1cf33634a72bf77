#pragma once
// What the render benchmarks draw into: a private X server, a 1280x720
// window without vsync, and a renderer on its context.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "virtual_display.h"

namespace nl::bench {

struct GlSession {
  std::unique_ptr<testing::VirtualDisplay> display;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

/// Opens the session, or prints why not (prefixed with `tool`) and returns
/// nothing. `gles` asks for OpenGL ES 3.0 instead of desktop GL 3.3 core.
inline std::optional<GlSession> openGlSession(const char* tool, int width, int height,
                                              bool gles = false) {
  GlSession s;
  std::string why;
  s.display = testing::VirtualDisplay::start(why);
  if (!s.display) {
    std::fprintf(stderr, "%s: no X server: %s\n", tool, why.c_str());
    return std::nullopt;
  }
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.vsync = false;
  o.resizable = false;
  o.gles = gles;
  Window::Result w = Window::create(o);
  if (!w.window) {
    std::fprintf(stderr, "%s: %s\n", tool, w.error.c_str());
    return std::nullopt;
  }
  s.window = std::move(w.window);
  Renderer::Result r = Renderer::create();
  if (!r.renderer) {
    std::fprintf(stderr, "%s: %s\n", tool, r.error.c_str());
    return std::nullopt;
  }
  s.renderer = std::move(r.renderer);
  return s;
}

}  // namespace nl::bench
