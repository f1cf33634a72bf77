// Every level and the main menu, headless, as the game runs them:
//   HeadlessFrame/<scene>  one frame of the main loop (target: 40 µs or less)
//   WarmLoad/<scene>       request to the end of the first frame in a fresh
//                          game whose disk caches are warm (target: 50 ms or less)
//   Reload/<scene>         the same scene loaded again within one run
// Each benchmark has its own data folder under the system's temporary folder.
// Pin it for steadier figures: taskset -c 3 bench_levels.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/game_components.h"
#include "platform/app/application.h"
#include "platform/app/run_clock.h"
#include "platform/core/engine.h"

namespace {

namespace fs = std::filesystem;

const char* const kScenes[] = {"MainMenu", "1", "2", "3",  "4",  "5",  "6",
                               "7",        "8", "9", "10", "11", "12", "13"};

std::unique_ptr<nl::Application> startGame(const std::string& scene, const fs::path& data) {
  nl::AppOptions o;
  o.scene = scene;
  o.headless = true;
  o.seed = 1;
  o.dataDir = data.string();
  o.contentDir = NL_SOURCE_CONTENT_DIR;
  auto app = std::make_unique<nl::Application>(o, nl::registerGameComponents);
  if (app->start()) return nullptr;
  return app;
}

fs::path dataDir(const std::string& scene) {
  return fs::temp_directory_path() / "nl_bench_levels" / scene;
}

void headlessFrame(benchmark::State& state, const std::string& scene) {
  auto app = startGame(scene, dataDir(scene));
  if (!app) {
    state.SkipWithError("the scene did not start");
    return;
  }
  for (int i = 0; i < 120; ++i) app->runFrame();  // past the first frames' set-up
  for (auto _ : state) app->runFrame();
}

void warmLoad(benchmark::State& state, const std::string& scene) {
  // A fresh game each time, as after a start, with the on-disk caches (navigation
  // meshes, sound clips) made by an earlier run.
  if (!startGame(scene, dataDir(scene))) {
    state.SkipWithError("the scene did not start");
    return;
  }
  for (auto _ : state) {
    auto app = startGame(scene, dataDir(scene));
    app->runFrame();
    state.SetIterationTime(app->runClock().loads().front().ms / 1000.0);
  }
}

void reload(benchmark::State& state, const std::string& scene) {
  // The same scene loaded again in one run (a restart): assets are in memory.
  auto app = startGame(scene, dataDir(scene));
  if (!app) {
    state.SkipWithError("the scene did not start");
    return;
  }
  app->runFrame();
  for (auto _ : state) {
    app->engine().scenes().loadScene(scene);
    app->runFrame();  // the load happens at the end of this frame
    app->runFrame();  // the scene's first frame
    state.SetIterationTime(app->runClock().loads().back().ms / 1000.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* s : kScenes)
    benchmark::RegisterBenchmark((std::string("HeadlessFrame/") + s).c_str(), headlessFrame,
                                 std::string(s))
        ->Unit(benchmark::kMicrosecond);
  for (const char* s : kScenes)
    benchmark::RegisterBenchmark((std::string("WarmLoad/") + s).c_str(), warmLoad, std::string(s))
        ->UseManualTime()
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
  for (const char* s : kScenes)
    benchmark::RegisterBenchmark((std::string("Reload/") + s).c_str(), reload, std::string(s))
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
