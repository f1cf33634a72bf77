// Nightlatch: the game's entry point.

#include <memory>

#include "bot/autoplay.h"
#include "game/game_components.h"
#include "platform/app/application.h"
#include "prefs/prefs.h"

int main(int argc, char** argv) {
  nl::AppOptions options;
  if (auto exitCode = nl::parseCommandLine(argc, argv, options)) return *exitCode;
  options.storeRules = nl::prefs::storeRules();
  // The options are moved away here, so everything below reads them through app.options().
  nl::Application app(std::move(options), nl::registerGameComponents);
  if (auto exitCode = app.start()) return *exitCode;
  std::unique_ptr<nl::Autoplay> autoplay;
  if (app.options().autoplay) {
    nl::Autoplay::Options o;
    o.seed = app.options().seed;
    o.print = app.options().stats;
    o.lingerSeconds = app.options().headless ? 0.0f : 6.0f;
    o.quit = [&app] { app.quit(); };
    autoplay = std::make_unique<nl::Autoplay>(app.engine(), std::move(o));
    app.engine().addSubsystem(*autoplay);
  }
  int code = app.run();
  if (autoplay) {
    // The bot's report reads the engine's clock, so it comes while app is alive. Removing the
    // subsystem next keeps the engine from holding a destroyed object.
    autoplay->finish();
    app.engine().removeSubsystem(*autoplay);
    // Only a zero exit code becomes 2; a failure code from the run is kept.
    if (code == 0 && !autoplay->error().empty()) code = 2;
  }
  return code;
}
