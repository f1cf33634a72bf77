#pragma once
// The game's command-line flags.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"

namespace nl {

struct AppOptions {
  std::string scene;       ///< Scene to start in; empty = the first of the build list.
  bool headless = false;   ///< No window, no audio device, fixed frame time.
  int frames = -1;         ///< Frames to run before exiting; -1 = until quit.
  std::string screenshot;  ///< PNG written after the last frame (needs a window).
  std::optional<std::string> dataDir;
  std::string contentDir;
  std::uint64_t seed = 0;  ///< 0 = seeded from the clock (then the seed drawn).
  bool windowed = false;
  bool fullscreen = false;
  int width = 1280;  ///< Window width (px). [Limit: >= 320]
  int height = 720;  ///< Window height (px). [Limit: >= 240]
  /// Draw through OpenGL ES 3.0 (as on a phone) rather than desktop OpenGL 3.3.
  bool gles = false;
  bool stats = false;  ///< Print frame-time figures at exit.
  /// Screen density the touch controls are sized for (dots per inch); unset =
  /// what the display reports, 96 when it reports nothing believable.
  /// [Limit: 20..2000]
  std::optional<float> dpi;
  /// Start with the touch controls shown, as on a phone, even where the
  /// system reports no touch screen (trying the phone HUD on a desktop).
  bool touch = false;
  /// WAV file the game's sound is mixed into instead of a device (works
  /// headless, keeps game time); empty = a device in a window, none headless.
  std::string audioFile;
  /// Frame cap of a windowed run (frames per second; 0 = uncapped); unset =
  /// the stored "MaxFps", 60 without one. [Limit: 0 or 10..1000]
  std::optional<int> fps;
  bool autoplay = false;  ///< The player bot plays the level (default scene "1").
  /// Debug view for the look benchmark: a camera `lookDistance` from the
  /// object with this tag, game time stopped, no HUD; with --screenshot, a
  /// second picture without the object goes beside the first. Empty = off.
  std::string lookAt;
  float lookDistance = 10;  ///< (m). [Limit: 1..40]
  /// Ranges the stored settings are brought into on load (the game's keys).
  std::vector<ValueRule> storeRules;
};

/// Parses argv. Returns an exit code when the run should end now (--help,
/// --version, bad flags), or nothing to go on.
std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& out);

}  // namespace nl
