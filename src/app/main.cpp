// Nightlatch: the game's entry point.

#include "game/game_components.h"
#include "platform/app/application.h"
#include "prefs/prefs.h"

int main(int argc, char** argv) {
  nl::AppOptions options;
  if (auto exitCode = nl::parseCommandLine(argc, argv, options)) return *exitCode;
  options.storeRules = nl::prefs::storeRules();
  nl::Application app(std::move(options), nl::registerGameComponents);
  if (auto exitCode = app.start()) return *exitCode;
  return app.run();
}
