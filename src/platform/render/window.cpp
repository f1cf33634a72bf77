#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/event_pump.h"

namespace nl {

namespace {

double nowMs() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string glString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "unknown";
}

// A kind of context SDL is asked for, in the order tried.
struct ContextKind {
  const char* name;
  bool es;
  // ES through EGL first, as on a phone (SDL on X11 would otherwise take
  // GLX's ES profile when the driver has one), then whatever SDL finds.
  bool egl;
};
constexpr ContextKind kDesktop{"OpenGL 3.3 core", false, false};
constexpr ContextKind kEsEgl{"OpenGL ES 3.0", true, true};
constexpr ContextKind kEs{"OpenGL ES 3.0", true, false};

// ES has no switch for sRGB writes: a window surface that encodes would
// encode the renderer's already encoded colours a second time.
void warnOfSrgbWindow() {
  GLint encoding = GL_LINEAR;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  if (glGetError() == GL_NO_ERROR && encoding == GL_SRGB)
    log::warn("the window's surface is sRGB: colours will look washed out");
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoInit = false;
  bool padsInit = false;
  std::unique_ptr<EventPump> pump;  ///< Holds the open pads: closed before their subsystem.

  void closeWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
  }
  ~Impl() {
    pump.reset();
    closeWindow();
    if (padsInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::string open(const ContextKind& kind, const std::string& title, int w, int h, Uint32 flags);
};

// Opens the window with one kind of context and makes it current. Returns
// why not (the window closed again), empty on success. SDL loads the GL
// library for the window and unloads it with the window, so the next kind
// starts afresh.
std::string Window::Impl::open(const ContextKind& kind, const std::string& title, int w, int h,
                               Uint32 flags) {
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, kind.egl ? "1" : "0");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kind.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.es ? 0 : 3);
  window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) return std::string("cannot open a window: ") + SDL_GetError();
  context = SDL_GL_CreateContext(window);
  std::string why;
  if (!context) {
    why = std::string("cannot create an ") + kind.name + " context: " + SDL_GetError();
  } else if (epoxy_is_desktop_gl() == kind.es || epoxy_gl_version() < (kind.es ? 30 : 33)) {
    why = std::string(kind.name) + " was asked for and the driver gave " + glString(GL_VERSION);
  }
  if (!why.empty()) closeWindow();
  return why;
}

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
  // Hidden until a context is made: a failed kind of context costs the
  // window, and a new one must not flash up on screen.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int w = std::max(64, options.width);
  const int h = std::max(64, options.height);

  std::vector<const ContextKind*> kinds = {&kEsEgl, &kEs};
  if (!options.gles) kinds.insert(kinds.begin(), &kDesktop);
  const ContextKind* chosen = nullptr;
  std::string errors;
  for (const ContextKind* kind : kinds) {
    const std::string why = impl->open(*kind, options.title, w, h, flags);
    if (why.empty()) {
      chosen = kind;
      break;
    }
    if (kind == &kDesktop) log::warn("{}; trying OpenGL ES 3.0", why);
    if (errors.find(why) == std::string::npos) errors += (errors.empty() ? "" : "; ") + why;
  }
  if (!chosen) return {nullptr, errors};
  if (!options.hidden) SDL_ShowWindow(impl->window);

  std::unique_ptr<Window> win(new Window(std::move(impl)));
  win->fullscreen_ = options.fullscreen;
  win->frameCap_ = options.frameCap;
  win->vsync_ = false;
  if (!win->setVsync(options.vsync) && options.vsync)
    log::warn("vsync is not available: {}", SDL_GetError());
  win->gles_ = chosen->es;
  win->lastSwapEnd_ = nowMs();
  log::info("window {}x{}: {} context, {} on {}", win->width(), win->height(), chosen->name,
            win->glVersion(), win->glRenderer());
  if (chosen->es) warnOfSrgbWindow();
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
  const double now = nowMs();
  lastPresentMs_ = now - start;
  if (frameCap_ > 0) {
    const double due = lastSwapEnd_ + 1000.0 / std::clamp(frameCap_, 10, 1000);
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
  return glString(GL_RENDERER);
}

std::string Window::glVersion() const {
  return glString(GL_VERSION);
}

}  // namespace nl
