// Real frame time (frame start to frame start, swap included) of the game
// drawing every level and menu at 1280 x 720 on a private Xvfb with Mesa's
// llvmpipe, each paired in the same run with a bare clear-and-swap program.
// The game and the baseline run alternately, PAIRS times per scene; the
// table gives the medians and their ratio. The game's frame cap is off (--fps 0). Held to 2 cores
// with 2 llvmpipe threads by default (NL_BENCH_CORES=N, 0 for all).
//
//   bench_level_render [SCENE...]       every scene when none is given
//   bench_level_render start            only start-up to the first frame
//   NL_BENCH_PAIRS=5 NL_BENCH_FRAMES=240 bench_level_render 7

#include <sched.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "virtual_display.h"

namespace {

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

void limitCores() {
  const int cores = envInt("NL_BENCH_CORES", 2);
  if (cores <= 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < cores; ++i) CPU_SET(i, &set);
  sched_setaffinity(0, sizeof(set), &set);  // children inherit it
  setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);
}

std::string run(const std::string& command) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// From starting `command` to the end of its first frame on screen (ms), from
// the "first frame at" the program prints on the shared steady clock; -1 if
// it printed none.
double startToFirstFrame(const std::string& command) {
  const double start = steadyMs();
  const std::string out = run(command);
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("first frame at: ([0-9.]+) ms"))) return -1;
  return std::atof(m[1].str().c_str()) - start;
}

// The first number after `label` in a program's output (ms), or -1.
double figure(const std::string& out, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(label + "[^0-9]*([0-9.]+) ms"))) return -1;
  return std::atof(m[1].str().c_str());
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  limitCores();
  std::string why;
  auto display = nl::testing::VirtualDisplay::start(why);
  if (!display) {
    std::fprintf(stderr, "bench_level_render: no X server: %s\n", why.c_str());
    return 1;
  }
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) scenes.emplace_back(argv[i]);
  if (scenes.empty()) {
    scenes = {"MainMenu", "Loading"};
    for (int i = 1; i <= 13; ++i) scenes.push_back(std::to_string(i));
    scenes.push_back("start");
  }
  const int pairs = std::max(1, envInt("NL_BENCH_PAIRS", 3));
  const int frames = std::max(30, envInt("NL_BENCH_FRAMES", 180));
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / "nl_bench_level_render";
  std::printf("cores %d, llvmpipe threads %s, %d pairs of %d frames, 1280x720\n",
              envInt("NL_BENCH_CORES", 2), std::getenv("LP_NUM_THREADS"), pairs, frames);
  std::printf("%-9s %10s %7s %10s %9s %7s\n", "scene", "real ms", "fps", "cpu ms", "bare ms",
              "ratio");
  for (const std::string& scene : scenes) {
    if (scene == "start") continue;
    std::vector<double> real, cpu, bare;
    const std::string game = std::string(NL_GAME_BINARY) +
                             " --windowed --width 1280 --height 720 --fps 0" +
                             " --seed 1 --stats --frames " + std::to_string(frames) +
                             " --data-dir " + data.string() + " --scene " + scene;
    for (int i = 0; i < pairs; ++i) {
      bare.push_back(figure(run(std::string(NL_BARE_BINARY) + " " + std::to_string(frames)),
                            "bare frame: median"));
      const std::string out = run(game);
      real.push_back(figure(out, "real frame time: frames [0-9]+, median"));
      cpu.push_back(figure(out, "(?:^|\n)frame time: frames [0-9]+, median"));
    }
    const double r = median(real), b = median(bare);
    std::printf("%-9s %10.2f %7.1f %10.2f %9.2f %7.1f\n", scene.c_str(), r, r > 0 ? 1000 / r : 0,
                median(cpu), b, b > 0 ? r / b : 0);
    std::fflush(stdout);
  }
  if (std::find(scenes.begin(), scenes.end(), "start") != scenes.end()) {
    // Start-up: from starting the program to its first frame on screen, the
    // game straight into the main menu and into its logo scene (which shows
    // the menu 2.8 s later by design), against the bare window.
    const std::string game = std::string(NL_GAME_BINARY) +
                             " --windowed --width 1280 --height 720 --fps 0 --seed 1 --stats" +
                             " --frames 1 --data-dir " + data.string();
    std::vector<double> menu, logo, bare;
    for (int i = 0; i < pairs; ++i) {
      bare.push_back(startToFirstFrame(std::string(NL_BARE_BINARY) + " 10"));
      menu.push_back(startToFirstFrame(game + " --scene MainMenu"));
      logo.push_back(startToFirstFrame(game));
    }
    const double b = median(bare);
    std::printf(
        "start to first frame (ms): bare window %.1f, main menu %.1f (ratio %.2f), "
        "logo scene %.1f (ratio %.2f)\n",
        b, median(menu), b > 0 ? median(menu) / b : 0, median(logo), b > 0 ? median(logo) / b : 0);
  }
  return 0;
}
