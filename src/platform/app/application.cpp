#include "platform/app/application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/ads/simulated_ads.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/controller_loader.h"
#include "platform/app/crash_report.h"
#include "platform/app/data_folder.h"
#include "platform/app/look_check.h"
#include "platform/app/platform_components.h"
#include "platform/app/run_clock.h"
#include "platform/app/ui_draw_adapter.h"
#include "platform/app/url_opener.h"
#include "platform/app/window_input.h"
#include "platform/audio/audio_assets.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_loader.h"
#include "platform/content/content_paths.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/nav/navigation.h"
#include "platform/net/web_request.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;  // fixed frame time of runs without a window

// Frame cap of a windowed run when neither --fps nor the stored key sets one:
// vsync is often off or ignored (Xvfb, some drivers), and an uncapped loop
// burns a core for frames nobody sees.
constexpr int kDefaultFrameCap = 60;
constexpr int kMinFrameCap = 10;
constexpr int kMaxFrameCap = 1000;
constexpr float kDesktopDpi = 96;  // what a monitor is taken to have when it says nothing
constexpr std::string_view kFrameCapKey = "MaxFps";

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
  // First made and last gone, so a crash while the others close is reported too.
  std::unique_ptr<CrashReport> crash;
  std::filesystem::path dataDir;
  std::string contentDir;
  // Canvases, colliders and agents unregister while scenes close, so these
  // services outlive the engine and its scenes.
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<Navigation> navigation;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Input> input;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<AnimationSystem> animation;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<net::HttpClient> http;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<SimulatedAds> ads;
  std::unique_ptr<ContentLoader> loader;
  // Windowed runs only; the window goes last, after the renderer that uses its context.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  UiDrawList uiDraw;
  FrameTimes renderStats;
  // What the frames drew, summed for the means that --stats prints.
  std::int64_t drawnFrames = 0;
  std::int64_t drawnTriangles = 0;
  std::int64_t drawCalls = 0;
  RunClock clock;
  double lastFrameStart = 0;
  std::unique_ptr<LookCheck> lookCheck;  ///< The --look-at debug view, when asked for.

  ~Services() {
    // Scenes go first, while every service their components use still exists.
    if (engine) engine->scenes().replaceActive(nullptr);
    renderer.reset();
    window.reset();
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
  if (data.writable())
    log::openFile((data.path / "nightlatch.log").string());
  else
    log::warn(
        "data folder {} is read-only ({}): running on the settings it holds or on "
        "defaults; settings will not be saved",
        data.path.string(), data.readOnly);
  // Without a log file the report still goes to stderr.
  s_->crash = std::make_unique<CrashReport>((data.path / "nightlatch.log").string(), NL_VERSION);

  s_->contentDir = findContentDir(options_.contentDir, "");
  if (s_->contentDir.empty()) {
    std::cerr << "nightlatch: cannot find the content folder"
              << (options_.contentDir.empty()
                      ? "; give it with --content DIR"
                      : ": " + options_.contentDir + " has no scenes/build.toml")
              << "\n";
    return 2;
  }
  log::info("content from {}", s_->contentDir);

  s_->ui = std::make_unique<UiSystem>();
  s_->navigation =
      std::make_unique<Navigation>(data.writable() ? (data.path / "cache").string() : "");
  // The seed in use is kept, so that a run started without one can be told
  // (the autoplay line) and played again with --seed.
  if (options_.seed == 0) options_.seed = clockSeed();
  s_->engine = std::make_unique<Engine>(options_.seed);
  Engine& e = *s_->engine;
  nl::Services& sv = e.services();
  if (auto err = configureServices(); !err.empty()) {
    std::cerr << "nightlatch: " << err << "\n";
    return 2;
  }
  KeyValueStore::Options storeOptions;
  storeOptions.readOnly = !data.writable();
  storeOptions.rules = options_.storeRules;
  s_->store = std::make_unique<KeyValueStore>(data.path, std::move(storeOptions));
  s_->http = std::make_unique<net::HttpClient>();
  s_->urls = std::make_unique<UrlOpener>();
  sv.store = s_->store.get();
  sv.http = s_->http.get();
  sv.urls = s_->urls.get();
  sv.app = this;

  if (!options_.audioFile.empty()) {
    std::string err;
    auto recorder = createOpenAlFileBackend(options_.audioFile, err);
    if (!recorder) {
      std::cerr << "nightlatch: --audio-file: " << err << "\n";
      return 1;
    }
    s_->audio->setBackend(std::move(recorder));
  }
  if (!options_.headless)
    if (auto code = openWindow()) return code;
  registerPlatformComponents(e.registry());
  if (registerGame_) registerGame_(e.registry());
  s_->loader =
      std::make_unique<ContentLoader>(s_->contentDir, e.registry(), e.assets(), e.layers());
  std::vector<std::string> buildList;
  if (auto err = s_->loader->loadBuildList(buildList)) {
    std::cerr << "nightlatch: " << err->text() << "\n";
    return 2;
  }
  if (buildList.empty() && options_.scene.empty()) {
    std::cerr << "nightlatch: " << s_->contentDir
              << "/scenes/build.toml: the build list is empty; name at least one scene in "
                 "scenes = [...] (or start one with --scene NAME)\n";
    return 2;
  }
  e.scenes().setSource(s_->loader.get());
  e.scenes().setBuildList(buildList);
  // Every scene is laid out for landscape; the notice stands in for it on a
  // portrait window. Content without the prefab goes without it; a broken one
  // stops the start like any broken content file.
  if (std::filesystem::exists(std::filesystem::path(s_->contentDir) / "prefabs" /
                              "orientation_notice.toml")) {
    if (std::string err = s_->loader->keepPrefab("orientation_notice", e.scenes()); !err.empty()) {
      std::cerr << "nightlatch: " << err << "\n";
      return 2;
    }
  } else {
    log::info("no orientation notice in this content");
  }

  const std::string first = options_.scene.empty() ? buildList.front() : options_.scene;
  s_->clock.loadRequested(wallSeconds());
  if (std::string err = e.scenes().loadNow(first); !err.empty()) {
    std::cerr << "nightlatch: " << err << "\n";
    return 2;
  }
  s_->crash->setScene(first);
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
  AdSettingsResult ads;
  if (present("ads.toml")) {
    ads = loadAdSettings((config / "ads.toml").string());
    if (!ads.ok()) return ads.error;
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
  // Headless runs never open an audio device: the null back end keeps the
  // state, unless the sound is recorded into a file (start).
  s_->audio = std::make_unique<AudioSystem>(e.time());
  // Sound clips are rendered only where they can be heard, once, into the
  // cache beside the navigation meshes'.
  AudioAssetOptions audioAssets;
  audioAssets.cacheDir = (s_->dataDir / "cache").string();
  audioAssets.render = !options_.headless || !options_.audioFile.empty();
  registerAudioAssets(e.assets(), s_->contentDir, audioAssets);
  s_->animation = std::make_unique<AnimationSystem>(e.scenes());
  registerAnimationAssets(e.assets(), s_->contentDir);
  registerRenderAssets(e.assets());

  sv.ui = s_->ui.get();
  sv.input = s_->input.get();
  sv.physics = s_->physics.get();
  sv.navigation = s_->navigation.get();
  sv.audio = s_->audio.get();
  e.addSubsystem(*s_->input);
  e.addSubsystem(*s_->ui);
  e.addSubsystem(*s_->physics);
  e.addSubsystem(*s_->navigation);
  e.addSubsystem(*s_->animation);
  e.addSubsystem(*s_->audio);
  // Both ad SDKs are simulated here: callbacks come from this tick, on the main thread.
  s_->ads = std::make_unique<SimulatedAds>(sv, std::move(ads.settings));
  sv.ads = &s_->ads->services();
  e.addSubsystem(*s_->ads);
  return {};
}

int Application::frameCap() const {
  const int cap = options_.fps.value_or(s_->store->getInt(kFrameCapKey, kDefaultFrameCap));
  if (cap == 0 || (cap >= kMinFrameCap && cap <= kMaxFrameCap)) return cap;
  log::warn("stored {} = {} is not 0 or {}..{}; the frame cap stays at {}", kFrameCapKey, cap,
            kMinFrameCap, kMaxFrameCap, kDefaultFrameCap);
  return kDefaultFrameCap;
}

std::optional<int> Application::openWindow() {
  WindowOptions w;
  w.width = options_.width;
  w.height = options_.height;
  w.fullscreen = options_.fullscreen;
  w.frameCap = frameCap();
  w.gles = options_.gles;
  Window::Result win = Window::create(w);
  if (!win.window) {
    std::cerr << "nightlatch: cannot open a window (" << win.error
              << "); run without one with --headless\n";
    return 1;
  }
  s_->window = std::move(win.window);
  Renderer::Result r = Renderer::create();
  if (!r.renderer) {
    std::cerr << "nightlatch: cannot draw: " << r.error << "\n";
    return 1;
  }
  s_->renderer = std::move(r.renderer);
  s_->engine->services().renderer = s_->renderer.get();
  if (!options_.lookAt.empty()) {
    s_->lookCheck = std::make_unique<LookCheck>(options_.lookAt, options_.lookDistance);
    // Its pictures are measured: the view keeps the scale it starts at.
    s_->renderer->setRenderScale(s_->renderer->renderScale());
  }
  if (options_.audioFile.empty()) s_->audio->setBackend(createOpenAlBackendOrNull());
  s_->ui->setWindowSize(Vec2(s_->window->width(), s_->window->height()));
  // Touch controls keep a thumb's size on dense phone screens. A display that
  // reports no believable density is taken as a desktop monitor's.
  const float reported = s_->window->displayDpi();
  const float dpi = options_.dpi.value_or(reported > 0 ? reported : kDesktopDpi);
  s_->ui->setDpi(dpi);
  log::info("screen density {:.0f} dpi ({})", dpi,
            options_.dpi   ? "--dpi"
            : reported > 0 ? "reported by the display"
                           : "assumed");
  // A desktop starts on the keyboard: touch controls appear on the first touch.
  if (!s_->window->hasTouchScreen() && !options_.touch)
    s_->input->setLastDevice(InputDevice::KeyboardMouse);
  log::info("window {}x{}, {} on {}", s_->window->width(), s_->window->height(),
            s_->window->glVersion(), s_->window->glRenderer());
  return std::nullopt;
}

void Application::pumpEvents() {
  Input& in = *s_->input;
  Window& win = *s_->window;
  win.pollEvents([&](const WindowEvent& ev) {
    if (ev.type == WindowEvent::Type::Quit) quit();
    if (ev.type == WindowEvent::Type::Resized) s_->ui->setWindowSize(Vec2(ev.width, ev.height));
    // A phone may end a backgrounded app without running any exit code, so
    // what the player changed is saved the moment the game loses the screen.
    if (ev.type == WindowEvent::Type::FocusLost) s_->store->flush();
    if (ev.type == WindowEvent::Type::KeyDown && ev.name == "f11" && !ev.repeat)
      win.toggleFullscreen();
    feedInput(in, ev, Vec2(win.width(), win.height()));
  });
  // The mouse looks around only while a level is being played: any shown
  // window (Input drops mouse-look then), a pause, a menu or a lost focus
  // gives the pointer back.
  Scene* scene = s_->engine->scenes().activeScene();
  const bool playing = win.hasFocus() && s_->engine->time().timeScale() > 0 && scene &&
                       scene->findWithTag("Player") != nullptr;
  in.setMouseLook(playing);
  if (in.mouseLook() != win.relativeMouse()) win.setRelativeMouse(in.mouseLook());
}

bool Application::runFrame() {
  const double t0 = wallSeconds();
  s_->clock.frameStart(t0);
  const bool firstOfScene = s_->clock.loadOpen();
  Engine& e = *s_->engine;
  float dt = kHeadlessFrame;
  if (s_->window) {
    // Real time between frames, but a stall (a drag of the window, a debugger)
    // must not throw the game forward in one leap.
    dt = s_->lastFrameStart > 0 ? static_cast<float>(std::min(t0 - s_->lastFrameStart, 0.1))
                                : kHeadlessFrame;
    s_->lastFrameStart = t0;
    pumpEvents();
  }
  e.frame(dt);
  s_->http->poll();
  if (s_->lookCheck)
    if (Scene* scene = e.scenes().activeScene())
      s_->lookCheck->update(*scene, *s_->physics, e.time());
  if (s_->window) {
    const double r0 = wallSeconds();
    fillUiDrawList(s_->ui->collectDrawList(), s_->uiDraw);
    s_->renderer->render(e.scenes(), s_->lookCheck ? nullptr : &s_->uiDraw, s_->window->width(),
                         s_->window->height());
    s_->renderStats.add((wallSeconds() - r0) * 1000.0);
    ++s_->drawnFrames;
    s_->drawnTriangles += s_->renderer->counters().triangles;
    s_->drawCalls += s_->renderer->counters().drawCalls;
  }
  // A load requested during the frame is carried out by endFrame.
  if (e.scenes().loadPending()) {
    s_->clock.loadRequested(wallSeconds());
    if (s_->renderer) s_->renderer->restartScaleControl();
  }
  e.endFrame();
  if (const Scene* scene = e.scenes().activeScene()) s_->crash->setScene(scene->name());
  s_->store->tick(wallSeconds());
  stats_.add((wallSeconds() - t0) * 1000.0);
  // The picture asked for is the last one drawn, also when the run ends early
  // (the window closed, an autoplay finished).
  const bool last = (options_.frames >= 0 && stats_.frames() >= options_.frames) || quitRequested_;
  if (s_->window) {
    if (last && !options_.screenshot.empty()) {
      if (std::string err = s_->renderer->saveScreenshot(options_.screenshot); !err.empty())
        std::cerr << "nightlatch: " << err << "\n";
      if (s_->lookCheck) saveLookBackground();
    }
    const double swapStart = wallSeconds();
    s_->window->swap();
    // The frame's work without the cap's sleep picks the 3D view's scale.
    s_->renderer->frameWorked((swapStart - t0) * 1000.0 + s_->window->lastPresentMs());
  }
  if (firstOfScene)
    if (const Scene* scene = e.scenes().activeScene())
      s_->clock.firstFrameEnded(wallSeconds(), scene->name());
  return !quitRequested_;
}

int Application::run() {
  for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame)
    if (!runFrame()) break;
  s_->clock.runEnded(wallSeconds());
  s_->store->flush();
  if (options_.stats) {
    std::cout << stats_.summary("frame time") << "\n";
    if (s_->window) {
      std::cout << s_->renderStats.summary("render time") << "\n";
      const RenderCounters& c = s_->renderer->counters();
      std::cout << "last frame: draws " << c.drawCalls << ", triangles " << c.triangles
                << ", lights " << c.lights << ", static batches " << c.staticBatches
                << ", hidden behind walls " << c.occluded << "\n";
      const Renderer& r = *s_->renderer;
      char scale[96];
      std::snprintf(scale, sizeof scale, "3D view scale: %.2f (%s, changed %d times)\n",
                    static_cast<double>(r.renderScale()),
                    r.adaptiveScale() ? "by frame time" : "fixed", r.scaleChanges());
      std::cout << scale;
      const double n = static_cast<double>(std::max<std::int64_t>(1, s_->drawnFrames));
      std::cout << "drawn per frame: triangles " << std::lround(s_->drawnTriangles / n)
                << ", draw calls " << std::lround(s_->drawCalls / n) << "\n";
    }
    printRunClock();
    if (s_->lookCheck) std::cout << s_->lookCheck->summary() << "\n";
  }
  return 0;
}

void Application::saveLookBackground() {
  GameObject* target = s_->lookCheck->target();
  if (!target) return;
  // The same frame again without the object: what lies behind it.
  target->setActive(false);
  s_->renderer->render(s_->engine->scenes(), nullptr, s_->window->width(), s_->window->height());
  std::filesystem::path path(options_.screenshot);
  path.replace_extension(".background.png");
  if (std::string err = s_->renderer->saveScreenshot(path.string()); !err.empty())
    std::cerr << "nightlatch: " << err << "\n";
  target->setActive(true);
}

void Application::printRunClock() const {
  // The frame time above is the work of a frame; this is frame start to
  // frame start, with the swap (and any wait for it) included.
  std::cout << s_->clock.realFrames().summary("real frame time") << "\n";
  if (std::string loads = s_->clock.loadSummary(); !loads.empty()) std::cout << loads << "\n";
  // On the steady clock, which every process shares: a benchmark that
  // started the game takes its start from this to the first frame on screen.
  if (!s_->clock.loads().empty()) {
    char line[80];
    std::snprintf(line, sizeof line, "first frame at: %.3f ms (steady clock)\n",
                  s_->clock.loads().front().endedAt * 1000.0);
    std::cout << line;
  }
}

const RunClock& Application::runClock() const {
  return s_->clock;
}

}  // namespace nl
