#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context, or an
// OpenGL ES 3.0 one (what phones have) when asked or when desktop GL cannot
// be had. It pumps the system's events and turns them into WindowEvents; it
// knows nothing of scenes (that is the Renderer, made separately once the
// context exists).

#include <functional>
#include <memory>
#include <string>

#include "platform/render/window_event.h"

namespace nl {

struct WindowOptions {
  std::string title = "Nightlatch";
  int width = 1280;         ///< Window width (pixels) when windowed. [Limit: >= 64]
  int height = 720;         ///< Window height (pixels) when windowed. [Limit: >= 64]
  bool fullscreen = false;  ///< Borderless fullscreen on the current display.
  bool resizable = true;
  bool vsync = true;
  /// Most frames per second when vsync does not hold the rate (0: no cap).
  /// [Limit: 0 or 10..1000]
  int frameCap = 0;
  /// Multisample anti-aliasing samples (0 or 1: off). [Limit: 0, 2, 4, 8]
  int msaaSamples = 0;
  bool hidden = false;  ///< Create without showing (tools and tests).
  /// Ask for OpenGL ES 3.0 rather than desktop OpenGL 3.3 core. Without it,
  /// ES 3.0 is still tried when no desktop context can be made.
  bool gles = false;
};

class Window {
 public:
  struct Result {
    std::unique_ptr<Window> window;
    std::string error;  ///< Why no window could be made (no display, no GL 3.3 nor ES 3.0).
  };
  /// Opens the window and makes its GL context current.
  [[nodiscard]] static Result create(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Hands every pending system event to `onEvent`, in order. Returns false
  /// once a quit was asked for (in this call or before).
  bool pollEvents(const std::function<void(const WindowEvent&)>& onEvent);
  bool quitRequested() const { return quit_; }

  /// Shows the frame; waits for vsync and the frame cap.
  void swap();
  /// Time the last swap() took, waits included (ms).
  double lastSwapMs() const { return lastSwapMs_; }
  /// The same without the frame cap's sleep: showing the frame (and, on a
  /// software rasteriser, finishing it), and any wait for vsync (ms).
  double lastPresentMs() const { return lastPresentMs_; }

  /// Drawable size in pixels (differs from the window size on high-DPI screens).
  int width() const;
  int height() const;

  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  /// Returns false when the driver refused the change.
  bool setVsync(bool on);
  bool vsync() const { return vsync_; }
  void setFrameCap(int fps) { frameCap_ = fps; }
  /// Hides the pointer and reports only motion (first-person look).
  void setRelativeMouse(bool on);
  bool relativeMouse() const { return relativeMouse_; }
  bool hasFocus() const { return focused_; }
  /// Whether the system reports a touch screen.
  bool hasTouchScreen() const;
  /// Dots per inch of the display, per drawable pixel, as the system reports
  /// it; 0 when it reports none or a figure no screen has (X servers without
  /// a monitor size make them up).
  float displayDpi() const;
  void setTitle(const std::string& title);
  /// The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)"), for logs.
  std::string glRenderer() const;
  /// Whether the context is OpenGL ES (else desktop OpenGL core).
  bool gles() const { return gles_; }
  /// The context's version string ("OpenGL ES 3.2 Mesa 22.3.6"), for logs.
  std::string glVersion() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  bool quit_ = false;
  bool fullscreen_ = false;
  bool vsync_ = true;
  bool relativeMouse_ = false;
  bool focused_ = true;
  bool gles_ = false;
  int frameCap_ = 0;
  double lastSwapMs_ = 0;
  double lastPresentMs_ = 0;
  double lastSwapEnd_ = 0;  ///< When the last swap returned (ms, SDL clock).
};

}  // namespace nl
