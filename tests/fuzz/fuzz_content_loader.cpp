// libFuzzer target: one scene file, built by the content loader against every
// component type of the game and the shipped prefabs, animations and sounds.
// Any input must end in a scene or a message, never a crash, a hang or a
// runaway allocation.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/game_components.h"
#include "platform/anim/controller_loader.h"
#include "platform/app/platform_components.h"
#include "platform/audio/audio_assets.h"
#include "platform/content/content_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"

namespace fs = std::filesystem;

namespace {

/// Memory-backed when the machine has it: the store syncs every file it writes.
fs::path scratch() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

}  // namespace

namespace {

/// A content folder whose scenes/ holds the input and whose other folders are
/// the shipped ones.
struct World {
  fs::path dir = scratch() / ("nl_fuzz_content_" + std::to_string(::getpid()));
  nl::Engine engine{1};
  std::unique_ptr<nl::ContentLoader> loader;

  World() {
    nl::log::setConsole(false);
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const auto& e : fs::directory_iterator(NL_SOURCE_CONTENT_DIR))
      if (e.path().filename() != "scenes")
        fs::create_directory_symlink(e.path(), dir / e.path().filename());
    std::ofstream(dir / "scenes" / "build.toml") << "scenes = [\"Fuzz\"]\n";
    if (!nl::loadLayerTable((dir / "config" / "layers.toml").string(), engine.layers()).empty())
      std::abort();
    nl::registerPlatformComponents(engine.registry());
    nl::registerGameComponents(engine.registry());
    nl::registerAudioAssets(engine.assets(), dir.string());
    nl::registerAnimationAssets(engine.assets(), dir.string());
    nl::registerRenderAssets(engine.assets());
    loader = std::make_unique<nl::ContentLoader>(dir.string(), engine.registry(), engine.assets(),
                                                 engine.layers());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  {
    std::ofstream f(world.dir / "scenes" / "Fuzz.toml", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  nl::SceneSource::Result r = world.loader->build("Fuzz", 0, world.engine.services());
  // A refusal must say why.
  if (!r.scene && r.error.empty()) std::abort();
  return 0;
}
