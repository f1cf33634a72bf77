// One headless frame of a small level in three states of the carry cycle.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/log.h"
#include "player/first_person_controller.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

// Each benchmark passes one of these states to frame, which loads a fresh level, aims the player,
// clicks the pick button for Carrying and then times single frames. Loading, aiming and the click
// run before the timed loop, so they stay out of the figures.
enum class State { LookAtWall, LookAtPickable, Carrying };

void frame(benchmark::State& state, State what) {
  Playthrough play;
  play.addScene("4", rooms::basicLevel() + rooms::box("Wall", 0, 1.5f, -2, 4, 3, 0.2f) +
                         "\n[[object]]\nname = \"Ball\"\nprefab = \"ball\"\nposition = [0, 0.12, "
                         "1.6]\n");
  if (!play.load("4").empty()) {
    state.SkipWithError("scene did not load");
    return;
  }
  play.frames(30);
  if (what == State::LookAtWall) {
    play.lookAt(Vec3(0, 1.6f, -2));
  } else {
    play.lookAt(play.find("Ball")->transform().position());
    // The game runs on with the new aim before the click below, which ends the benchmark with an
    // error if it fails.
    play.frames(2);
    if (what == State::Carrying && !play.click("PickButton")) {
      state.SkipWithError("no pick button");
      return;
    }
  }
  play.frames(5);
  for (auto _ : state) play.frames(1);
  // Checked after the loop because a ball let go midway would mix frames without carrying into the
  // figure.
  if (what == State::Carrying && !play.player()->m_IsHolding) state.SkipWithError("dropped");
}

void BM_FrameLookingAtWall(benchmark::State& s) {
  frame(s, State::LookAtWall);
}
void BM_FrameLookingAtPickable(benchmark::State& s) {
  frame(s, State::LookAtPickable);
}
void BM_FrameCarrying(benchmark::State& s) {
  frame(s, State::Carrying);
}

BENCHMARK(BM_FrameLookingAtWall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLookingAtPickable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCarrying)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nl

BENCHMARK_MAIN();
