#include "platform/app/application.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "platform/app/data_folder.h"
#include "platform/app/platform_components.h"
#include "platform/app/url_opener.h"
#include "platform/audio/audio_assets.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_loader.h"
#include "platform/content/content_paths.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/net/web_request.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;  // fixed frame time of runs without a window

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::uint64_t clockSeed() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

/// Everything the run owns, in the order it is made (and the reverse order it goes).
struct Application::Services {
  std::filesystem::path dataDir;
  std::string contentDir;
  // Canvases unregister from the UI while scenes close, so the UI outlives the engine.
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Input> input;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<net::HttpClient> http;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<ContentLoader> loader;

  ~Services() {
    // Scenes go first, while every service their components use still exists.
    if (engine) engine->scenes().replaceActive(nullptr);
  }
};

Application::Application(AppOptions options, RegisterComponents registerGame)
    : options_(std::move(options)), registerGame_(std::move(registerGame)) {}

Application::~Application() {
  if (s_ && s_->store) s_->store->flush();
}

Engine& Application::engine() {
  return *s_->engine;
}

std::optional<int> Application::start() {
  s_ = std::make_unique<Services>();
  DataFolder data = resolveDataFolder(options_.dataDir);
  if (!data.ok()) {
    std::cerr << "nightlatch: " << data.error << "\n";
    return 1;
  }
  s_->dataDir = data.path;
  log::openFile((data.path / "nightlatch.log").string());

  s_->contentDir = findContentDir(options_.contentDir, "");
  if (s_->contentDir.empty()) {
    std::cerr << "nightlatch: cannot find the content folder"
              << (options_.contentDir.empty()
                      ? "; give it with --content DIR"
                      : ": " + options_.contentDir + " has no scenes/build.toml")
              << "\n";
    return 2;
  }

  s_->ui = std::make_unique<UiSystem>();
  s_->engine = std::make_unique<Engine>(options_.seed ? options_.seed : clockSeed());
  Engine& e = *s_->engine;
  nl::Services& sv = e.services();
  if (auto err = configureServices(); !err.empty()) {
    std::cerr << "nightlatch: " << err << "\n";
    return 2;
  }
  s_->store = std::make_unique<KeyValueStore>(data.path);
  s_->http = std::make_unique<net::HttpClient>();
  s_->urls = std::make_unique<UrlOpener>();
  sv.store = s_->store.get();
  sv.http = s_->http.get();
  sv.urls = s_->urls.get();
  sv.app = this;

  registerPlatformComponents(e.registry());
  if (registerGame_) registerGame_(e.registry());
  s_->loader =
      std::make_unique<ContentLoader>(s_->contentDir, e.registry(), e.assets(), e.layers());
  std::vector<std::string> buildList;
  if (auto err = s_->loader->loadBuildList(buildList)) {
    std::cerr << "nightlatch: " << err->text() << "\n";
    return 2;
  }
  e.scenes().setSource(s_->loader.get());
  e.scenes().setBuildList(buildList);

  const std::string first = options_.scene.empty() ? buildList.front() : options_.scene;
  if (std::string err = e.scenes().loadNow(first); !err.empty()) {
    std::cerr << "nightlatch: " << err << "\n";
    return 2;
  }
  log::info("Nightlatch {} started in scene '{}' (data in {})", NL_VERSION, first,
            data.path.string());
  return std::nullopt;
}

std::string Application::configureServices() {
  Engine& e = *s_->engine;
  nl::Services& sv = e.services();
  const std::filesystem::path config = std::filesystem::path(s_->contentDir) / "config";
  // A configuration file that is absent means defaults; one that is broken stops the run.
  auto present = [&](const char* name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(config / name, ec);
  };
  if (present("layers.toml"))
    if (std::string err = loadLayerTable((config / "layers.toml").string(), e.layers());
        !err.empty())
      return err;
  PhysicsSettingsResult physics;
  if (present("physics.toml")) {
    physics = loadPhysicsSettings((config / "physics.toml").string(), e.layers());
    if (!physics.error.empty()) return physics.error;
  }
  InputConfigResult input;
  if (present("input.toml")) {
    input = loadInputConfig((config / "input.toml").string());
    if (!input.ok()) return input.error;
  }

  s_->input = std::make_unique<Input>(&e.time());
  s_->input->setUi(s_->ui.get());
  s_->input->setBindings(std::move(input.bindings));
  s_->physics = std::make_unique<PhysicsWorld>(physics.settings);
  // Headless runs never open an audio device: the null back end keeps the state.
  s_->audio = std::make_unique<AudioSystem>(e.time());
  registerAudioAssets(e.assets(), s_->contentDir);

  sv.ui = s_->ui.get();
  sv.input = s_->input.get();
  sv.physics = s_->physics.get();
  sv.audio = s_->audio.get();
  e.addSubsystem(*s_->input);
  e.addSubsystem(*s_->ui);
  e.addSubsystem(*s_->physics);
  e.addSubsystem(*s_->audio);
  return {};
}

bool Application::runFrame() {
  const double t0 = wallSeconds();
  Engine& e = *s_->engine;
  e.frame(kHeadlessFrame);
  s_->http->poll();
  e.endFrame();
  s_->store->tick(wallSeconds());
  stats_.add((wallSeconds() - t0) * 1000.0);
  return !quitRequested_;
}

int Application::run() {
  for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame)
    if (!runFrame()) break;
  s_->store->flush();
  if (options_.stats) std::cout << stats_.summary("frame time") << "\n";
  return 0;
}

}  // namespace nl
