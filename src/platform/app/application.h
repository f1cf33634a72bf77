#pragma once
// One run of the game: owns every engine service, wires them into the
// services table, loads the first scene and drives the main loop.

#include <functional>
#include <memory>
#include <string>

#include "platform/app/command_line.h"
#include "platform/app/frame_times.h"

namespace nl {

class Engine;
class ComponentRegistry;
class ContentLoader;
class RunClock;

class Application {
 public:
  using RegisterComponents = std::function<void(ComponentRegistry&)>;

  /// `registerGame` adds the game's component types to the registry.
  Application(AppOptions options, RegisterComponents registerGame);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Sets everything up. Returns an exit code on failure (2 for broken
  /// content, 1 for anything else), with the message already printed.
  [[nodiscard]] std::optional<int> start();
  /// Runs frames until quit or the frame budget. Returns the exit code.
  int run();
  /// Ends the run after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// One frame of the main loop (what run() repeats); false once quit.
  bool runFrame();

  Engine& engine();
  /// Real frame times and load times (--stats).
  const RunClock& runClock() const;
  const FrameTimes& stats() const { return stats_; }
  const AppOptions& options() const { return options_; }

 private:
  struct Services;
  /// Makes the engine services from the content's configuration files.
  std::string configureServices();
  std::optional<int> openWindow();
  /// Hands the window's events to the input service; picks the mouse mode.
  void pumpEvents();
  void printRunClock() const;
  void saveLookBackground();
  /// Frames per second the window may draw: --fps, else the stored
  /// "MaxFps", else 60; 0 = uncapped.
  int frameCap() const;

  AppOptions options_;
  RegisterComponents registerGame_;
  std::unique_ptr<Services> s_;
  FrameTimes stats_;
  bool quitRequested_ = false;
};

}  // namespace nl
