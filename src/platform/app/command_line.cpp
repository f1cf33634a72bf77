/*
 * Turns argv into an AppOptions, then settles what one flag means for another. CLI11 writes most
 * values straight into the fields of `out` while it parses, so a flag left out keeps the default
 * from AppOptions. Ranges and the clash of --windowed with --fullscreen are checked inside the
 * parse; combinations with --headless are checked afterwards, once both values are known. Nullopt
 * lets the run go on, and a number is the exit code to end with.
 */
#include "platform/app/command_line.h"

#include <iostream>

#include <CLI/CLI.hpp>

namespace nl {

std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Nightlatch: a first-person stealth-and-escape game"};
  app.set_version_flag("--version", std::string("nightlatch ") + NL_VERSION);
  std::string dataDir;
  app.add_option("--scene", out.scene, "Scene to start in (default: the first of the build list)");
  app.add_flag("--headless", out.headless,
               "Run without a window (tests, bots); silent unless --audio-file is given");
  // The check applies only to a value that is typed, so the default of -1 (until quit) still
  // stands when the flag is left out, though -1 itself cannot be given.
  app.add_option("--frames", out.frames, "Frames to run, then exit")->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", out.screenshot, "Write a PNG of the last frame to FILE");
  app.add_option("--data-dir", dataDir, "Folder for settings, progress and the log");
  app.add_option("--content", out.contentDir, "Content folder (default: found beside the game)");
  app.add_option("--seed", out.seed, "Seed of the random engine (default: from the clock)");
  auto* windowed = app.add_flag("--windowed", out.windowed, "Start in a window");
  app.add_flag("--fullscreen", out.fullscreen, "Start in borderless fullscreen")
      ->excludes(windowed);
  app.add_option("--width", out.width, "Window width")->check(CLI::Range(320, 16384));
  app.add_option("--height", out.height, "Window height")->check(CLI::Range(240, 16384));
  app.add_flag("--gles", out.gles,
               "Draw through OpenGL ES 3.0, as on a phone (used anyway without desktop GL 3.3)");
  app.add_option("--dpi", out.dpi,
                 "Screen density to size the touch controls for, dots per inch (default: the "
                 "display's)")
      ->check(CLI::Range(20.0, 2000.0));
  app.add_flag("--touch", out.touch,
               "Start with the touch controls shown, as on a phone (a touch shows them anyway)");
  app.add_flag("--stats", out.stats, "Print frame-time figures at exit (and autoplay results)");
  app.add_option("--audio-file", out.audioFile,
                 "Mix the game's sound into this WAV file instead of a sound device");
  // Both validators must pass: 0 and 60 do, while 5 is inside the first range but turned down by
  // the negated second one.
  app.add_option("--fps", out.fps, "Frame cap of the window, frames per second (0: none)")
      ->check(CLI::Range(0, 1000) & !CLI::Range(1, 9));
  app.add_flag("--autoplay", out.autoplay, "The player bot plays the level through the controls");
  app.add_option("--look-at", out.lookAt,
                 "Debug view of the object with this tag from --look-distance, time stopped, no "
                 "HUD; --screenshot FILE also writes FILE.background.png without it");
  app.add_option("--look-distance", out.lookDistance, "Distance of the --look-at view (m)")
      ->check(CLI::Range(1.0, 40.0));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive here as exceptions too; exit() prints the matching text and
    // gives 0 for them, nonzero for a real error.
    return app.exit(e);
  }
  if (!dataDir.empty()) out.dataDir = dataDir;
  // A scene given with --scene wins over the bot's default.
  if (out.autoplay && out.scene.empty()) out.scene = "1";
  if (out.gles && out.headless) {
    std::cerr << "--gles needs a window; leave out --headless\n";
    return 2;
  }
  if (!out.screenshot.empty() && out.headless) {
    std::cerr << "--screenshot needs a window; leave out --headless\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace nl
