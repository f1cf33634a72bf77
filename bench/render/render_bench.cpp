// Frames per second at 1280 x 720 under llvmpipe: a furnished room (a few
// hundred boxes, 8 lamps, HUD text) beside bare clear-and-swap frames. By
// default the run is held to 2 CPU cores, the smallest machine we target;
// NL_BENCH_CORES=N changes that (0: all cores).

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "gl_session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "sample_room.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

nl::Window* window = nullptr;
nl::Renderer* renderer = nullptr;
int serverPid = 0;

// CPU time (ms) of every thread of this process: the llvmpipe workers do the
// rasterising, so on a busy machine this is steadier than the wall clock.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// CPU time (ms) of the private X server, which copies each frame out at the swap.
double serverCpuMs() {
  if (serverPid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(serverPid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Fields after the name: state is field 3, utime 14 and stime 15.
  std::size_t pos = close + 2;
  for (int field = 3; field < 14 && pos != std::string::npos; ++field)
    pos = stat.find(' ', pos) + 1;
  char* end = nullptr;
  const double user = std::strtod(stat.c_str() + pos, &end);
  const double sys = std::strtod(end, nullptr);
  return (user + sys) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct CpuClock {
  double process = processCpuMs();
  double server = serverCpuMs();
};

void limitCores() {
  const char* env = std::getenv("NL_BENCH_CORES");
  const int cores = env ? std::atoi(env) : 2;
  if (cores <= 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < cores; ++i) CPU_SET(i, &set);
  sched_setaffinity(0, sizeof(set), &set);
  // llvmpipe sizes its thread pool from this, not from the affinity mask.
  setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);
}

void reportFps(benchmark::State& state, const CpuClock& start) {
  const CpuClock end;
  const double frames = std::max(1.0, static_cast<double>(state.iterations()));
  state.counters["cpu_ms"] = (end.process - start.process) / frames;
  state.counters["xvfb_ms"] = (end.server - start.server) / frames;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  const auto s = renderer->cpuTimes().summary();
  state.counters["render_cpu_ms"] = s.meanMs;
  state.counters["draw_calls"] = renderer->counters().drawCalls;
}

void BM_ClearAndSwap(benchmark::State& state) {
  renderer->clear(kW, kH, {0.02f, 0.02f, 0.03f, 1});
  window->swap();
  renderer->resetCpuTimes();
  const CpuClock start;
  for (auto _ : state) {
    window->pollEvents([](const nl::WindowEvent&) {});
    renderer->clear(kW, kH, {0.02f, 0.02f, 0.03f, 1});
    window->swap();
  }
  reportFps(state, start);
}

void BM_FurnishedRoom(benchmark::State& state) {
  nl::Engine engine;
  engine.scenes().replaceActive(std::make_unique<nl::Scene>("room", -1, engine.services()));
  const nl::testing::SampleRoom room = nl::testing::buildSampleRoom(
      *engine.scenes().activeScene(), static_cast<int>(state.range(0)));
  nl::UiDrawList ui;
  const nl::UiStyle style;
  ui.box({{24, kH - 96, 460, 72},
          style.panel,
          style.cornerRadius,
          style.borderWidth,
          style.panelBorder});
  nl::UiImage bar;
  bar.rect = {44, kH - 44, 420, 10};
  bar.color = style.accent;
  bar.fill = nl::UiFillMethod::Horizontal;
  bar.fillAmount = 0.7f;
  ui.image(bar);
  nl::UiText t;
  t.rect = {44, kH - 90, 420, 40};
  t.text = "Find the key · Найди ключ · Βρες το κλειδί";
  t.size = 24;
  t.color = style.text;
  ui.text(t);
  ui.text("Level 3", 24, 20, 32, style.text);

  renderer->setRenderScale(static_cast<float>(state.range(1)) / 100.0f);
  nl::Transform& cam = room.camera->transform();
  float yaw = 0;
  renderer->render(engine.scenes(), &ui, kW, kH);
  window->swap();
  renderer->resetCpuTimes();
  const CpuClock start;
  for (auto _ : state) {
    // A slow look around, as a player would, so nothing is cached per view.
    yaw += 0.5f;
    cam.setEulerAngles({14, 12 + 25 * std::sin(yaw * 0.02f), 0});
    window->pollEvents([](const nl::WindowEvent&) {});
    renderer->render(engine.scenes(), &ui, kW, kH);
    window->swap();
  }
  reportFps(state, start);
  state.counters["boxes"] = room.boxes;
  state.counters["lamps"] = room.lamps;
  state.counters["triangles"] = renderer->counters().triangles;
  state.counters["scale_pct"] = static_cast<double>(state.range(1));
  renderer->setRenderScale(0);
}

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
// Arguments: crates added to the room, 3D resolution in percent of 1280 x 720.
BENCHMARK(BM_FurnishedRoom)
    ->Args({60, 50})
    ->Args({200, 50})
    ->Args({60, 100})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  limitCores();
  std::optional<nl::bench::GlSession> gl = nl::bench::openGlSession("bench_render", kW, kH);
  if (!gl) return 1;
  serverPid = gl->display->serverPid();
  window = gl->window.get();
  renderer = gl->renderer.get();
  std::printf("GL: %s\n", window->glRenderer().c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
