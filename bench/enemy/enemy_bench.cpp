// The enemy's per-frame cost with four enemies in the test house: their own
// per-frame step (footsteps, patrol, sight ray and chase) on its own, and
// whole frames with and without them (adding navigation, animators, audio).

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "enemy/enemy_control.h"
#include "platform/core/log.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "player/first_person_controller.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

constexpr int kEnemies = 4;

// Three more enemies beside the house's own, each on its own patrol.
std::string houseWithFourEnemies() {
  std::ifstream in(std::string(NL_SOURCE_CONTENT_DIR) + "/scenes/1.toml");
  std::stringstream s;
  s << in.rdbuf();
  const char* starts[] = {"[1.5, 0.9, 3.5]", "[5.5, 0.9, 3.2]", "[8.0, 0.9, 4.6]"};
  for (int i = 0; i < kEnemies - 1; ++i)
    s << "\n[[object]]\nname = \"Enemy" << i + 2
      << "\"\nprefab = \"enemy\"\nposition = " << starts[i]
      << "\n  [[object.set]]\n  type = \"EnemyControl\"\n"
         "  waypoints = [\"Patrol/P1\", \"Patrol/P2\", \"Patrol/P3\", \"Patrol/P4\"]\n";
  return s.str();
}

struct House {
  Navigation nav;
  Playthrough play;
  std::vector<EnemyControl*> enemies;
  FirstPersonController* player = nullptr;

  bool load() {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    play.addScene("bench", houseWithFourEnemies());
    if (!play.load("bench").empty() || !nav.hasMesh()) return false;
    for (const auto& o : play.scene().objects())
      if (auto* e = o->getComponent<EnemyControl>()) enemies.push_back(e);
    player = play.player();
    play.frames(2);
    // The enemies ignore the player: patrols run undisturbed, nobody is caught.
    player->m_GhostMode = true;
    play.seconds(3);
    return static_cast<int>(enemies.size()) == kEnemies && player;
  }
};

void perEnemy(benchmark::State& state) {
  state.counters["per_enemy"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kEnemies),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The enemy's own per-frame step, four enemies per iteration, patrolling.
void BM_EnemyStepPatrol(benchmark::State& state) {
  House h;
  if (!h.load()) return state.SkipWithError("house did not load");
  for (auto _ : state)
    for (EnemyControl* e : h.enemies) e->update();
  perEnemy(state);
}

// The same while chasing a player who moves a little every step, so every
// step plans a new path.
void BM_EnemyStepChase(benchmark::State& state) {
  House h;
  if (!h.load()) return state.SkipWithError("house did not load");
  h.player->m_GhostMode = false;
  h.player->m_LevelWon = true;  // a chase without a catch
  for (EnemyControl* e : h.enemies) e->isAlerted = true;
  Transform& t = h.player->transform();
  const Vec3 at = t.position();
  float side = 0.05f;
  for (auto _ : state) {
    side = -side;
    t.setPosition(at + Vec3(side, 0, 0));
    for (EnemyControl* e : h.enemies) e->update();
  }
  perEnemy(state);
}

// Whole frames of the house with the four enemies shown, or hidden.
void BM_HouseFrame(benchmark::State& state) {
  House h;
  if (!h.load()) return state.SkipWithError("house did not load");
  const bool withEnemies = state.range(0) != 0;
  for (EnemyControl* e : h.enemies) e->gameObject().setActive(withEnemies);
  h.play.frames(5);
  for (auto _ : state) h.play.frames(1);
  state.SetLabel(withEnemies ? "four enemies" : "no enemies");
}

BENCHMARK(BM_EnemyStepPatrol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyStepChase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HouseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nl

BENCHMARK_MAIN();
