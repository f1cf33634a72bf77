#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/event_pump.h"

namespace nl {

namespace {

double nowMs() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoInit = false;
  bool padsInit = false;
  std::unique_ptr<EventPump> pump;  ///< Holds the open pads: closed before their subsystem.

  ~Impl() {
    pump.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (padsInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

Window::Result Window::create(const WindowOptions& options) {
  auto impl = std::make_unique<Impl>();
  EventPump::configureHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return {nullptr, std::string("cannot start SDL video: ") + SDL_GetError()};
  impl->videoInit = true;
  impl->pump = std::make_unique<EventPump>();
  // A machine without gamepad support still gets a window.
  impl->padsInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  const bool msaa = options.msaaSamples > 1;
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa ? options.msaaSamples : 0);

  // The HUD is laid out for landscape: phones and tablets keep to either
  // landscape side (desktops ignore the hint; a portrait window gets the
  // orientation notice instead).
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int w = std::max(64, options.width);
  const int h = std::max(64, options.height);
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!impl->window) return {nullptr, std::string("cannot open a window: ") + SDL_GetError()};
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context)
    return {nullptr, std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError()};
  if (epoxy_gl_version() < 33)
    return {nullptr, "the OpenGL driver offers version " + std::to_string(epoxy_gl_version()) +
                         ", 33 or more is needed"};

  std::unique_ptr<Window> win(new Window(std::move(impl)));
  win->fullscreen_ = options.fullscreen;
  win->frameCap_ = options.frameCap;
  win->vsync_ = false;
  if (!win->setVsync(options.vsync) && options.vsync)
    log::warn("vsync is not available: {}", SDL_GetError());
  win->lastSwapEnd_ = nowMs();
  log::info("window {}x{} on {}", win->width(), win->height(), win->glRenderer());
  return {std::move(win), {}};
}

bool Window::pollEvents(const std::function<void(const WindowEvent&)>& onEvent) {
  impl_->pump->poll([&](WindowEvent& ev) {
    switch (ev.type) {
      case WindowEvent::Type::Quit:
        quit_ = true;
        break;
      case WindowEvent::Type::Resized:
        ev.width = width();
        ev.height = height();
        break;
      case WindowEvent::Type::FocusLost:
        focused_ = false;
        break;
      case WindowEvent::Type::FocusGained:
        focused_ = true;
        break;
      default:
        break;
    }
    onEvent(ev);
  });
  return !quit_;
}

void Window::swap() {
  const double start = nowMs();
  SDL_GL_SwapWindow(impl_->window);
  if (frameCap_ > 0) {
    const double due = lastSwapEnd_ + 1000.0 / std::clamp(frameCap_, 10, 1000);
    const double now = nowMs();
    if (due > now) SDL_Delay(static_cast<Uint32>(due - now));
  }
  const double end = nowMs();
  lastSwapMs_ = end - start;
  lastSwapEnd_ = end;
}

bool Window::hasTouchScreen() const {
  return SDL_GetNumTouchDevices() > 0;
}

float Window::displayDpi() const {
  // Below a 1990s monitor or above any phone: not a measurement.
  constexpr float kLowest = 60, kHighest = 1000;
  float diagonal = 0, horizontal = 0, vertical = 0;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) != 0) return 0;
  const float dpi = horizontal > 0 ? horizontal : diagonal;
  if (!(dpi >= kLowest && dpi <= kHighest)) return 0;
  // SDL measures in window points; the UI lays out in drawable pixels.
  int points = 0, unused = 0;
  SDL_GetWindowSize(impl_->window, &points, &unused);
  return points > 0 ? dpi * static_cast<float>(width()) / static_cast<float>(points) : dpi;
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void Window::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warn("cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

bool Window::setVsync(bool on) {
  // Adaptive vsync first: a late frame tears instead of halving the rate.
  bool ok = false;
  if (on)
    ok = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else
    ok = SDL_GL_SetSwapInterval(0) == 0;
  if (ok) vsync_ = on;
  return ok;
}

void Window::setRelativeMouse(bool on) {
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0) {
    log::warn("relative mouse mode unavailable: {}", SDL_GetError());
    return;
  }
  relativeMouse_ = on;
}

void Window::setTitle(const std::string& title) {
  SDL_SetWindowTitle(impl_->window, title.c_str());
}

std::string Window::glRenderer() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "unknown";
}

}  // namespace nl
