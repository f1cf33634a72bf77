// The player bot's own cost per frame: only its tick (senses, the choice of
// behaviour, planning and steering) is timed; the level's frame runs between
// ticks untimed. A finished level starts again. Target: under 20 µs a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bot/player_bot.h"
#include "platform/core/log.h"
#include "platform/nav/navigation.h"
#include "player/first_person_controller.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

struct Level {
  Navigation nav;
  std::unique_ptr<Playthrough> play;
  std::unique_ptr<PlayerBot> bot;

  explicit Level(const std::string& name) {
    log::setConsole(false);
    play = std::make_unique<Playthrough>();
    play->services().navigation = &nav;
    play->engine().addSubsystem(nav);
    this->name = name;
    restart();
  }
  void restart() {
    bot.reset();
    RunValues::controlType = 0;
    if (!play->load(name).empty()) return;
    play->frames(2);
    bot = std::make_unique<PlayerBot>(play->scene(), play->input());
    if (!bot->start(nav).empty()) bot.reset();
  }
  std::string name;
};

void BM_BotTick(benchmark::State& state, const char* scene) {
  Level level(scene);
  if (!level.bot) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    level.bot->tick(level.play->frameTime());
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    level.play->frames(1);
    const FirstPersonController* p = level.bot->player();
    if (p->m_LevelWon || p->m_IsCaught) level.restart();
  }
}

// Building the player's route map of a house (once per level).
void BM_RouteMapBuild(benchmark::State& state, const char* scene) {
  Level level(scene);
  if (!level.bot) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (auto _ : state) {
    RoutePlanner planner;
    if (!planner.build(level.play->scene(), level.nav).empty()) state.SkipWithError("no map");
  }
}

BENCHMARK_CAPTURE(BM_RouteMapBuild, level7, "7")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotTick, level3_no_enemy, "3")
    ->UseManualTime()
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BotTick, level5_enemy, "5")
    ->UseManualTime()
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BotTick, level11_enemy, "11")
    ->UseManualTime()
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nl

BENCHMARK_MAIN();
