// Per-frame cost of the core loop: 1,000 objects, each with a trivial
// component that does per-frame work. Target: under 50 µs per frame (release).

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

class Spinner : public nl::Component {
 public:
  void update() override { transform().rotate({0, 90 * time().deltaTime(), 0}); }
};

class Counter : public nl::Component {
 public:
  int frames = 0;
  void update() override { ++frames; }
};

template <class C>
void runFrames(benchmark::State& state) {
  nl::Engine engine(1);
  auto scene = std::make_unique<nl::Scene>("bench", -1, engine.services());
  for (int i = 0; i < 1000; ++i) scene->createObject("o" + std::to_string(i)).addComponent<C>();
  engine.scenes().replaceActive(std::move(scene));
  engine.step(1.0f / 60);
  for (auto _ : state) engine.step(1.0f / 60);
  state.SetLabel("1000 objects");
}

void BM_FrameTrivialComponent(benchmark::State& state) {
  runFrames<Counter>(state);
}
void BM_FrameRotatingComponent(benchmark::State& state) {
  runFrames<Spinner>(state);
}

}  // namespace

BENCHMARK(BM_FrameTrivialComponent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRotatingComponent)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
