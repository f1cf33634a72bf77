// Real frame time (frame start to frame start, swap included) of the game
// drawing every level and menu at 1280 x 720 on a private Xvfb with Mesa's
// llvmpipe, each paired in the same run with a bare clear-and-swap program,
// through desktop OpenGL 3.3 core ("gl") and OpenGL ES 3.0 ("gles", the game
// and the baseline with --gles, through EGL as on a phone). "gles-glx" takes
// ES through GLX's ES profile instead: Xvfb shows an EGL frame by a slower road
// than a GLX one, and this row tells the API's cost from the road's. The game
// and the baseline run alternately, PAIRS times per scene and API; the table
// gives the medians and their ratio, and the 3D view's scale the game settled
// on (chosen by its frame time; it settles within a second or two of the 300
// frames). The game's frame cap is off (--fps 0). Held to 2 cores with 2
// llvmpipe threads by default (NL_BENCH_CORES=N, 0 for all; the first N the
// process may use, so `taskset -c 8-15` keeps it off cores 0 and 1).
//
//   bench_level_render [SCENE...]       every scene when none is given
//   bench_level_render start            only start-up to the first frame
//   NL_BENCH_PAIRS=5 NL_BENCH_FRAMES=240 bench_level_render 7
//   NL_BENCH_APIS=gles bench_level_render   one API only
//   NL_BENCH_APIS=gl,gles,gles-glx bench_level_render   (gl,gles by default)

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

#include "run_command.h"
#include "virtual_display.h"

namespace {

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

void limitCores() {
  const int cores = envInt("NL_BENCH_CORES", 2);
  if (cores <= 0) return;
  // The first cores of those it may use, so `taskset -c 8-15` moves a run
  // away from another one.
  cpu_set_t allowed, set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return;
  for (int i = 0, taken = 0; i < CPU_SETSIZE && taken < cores; ++i)
    if (CPU_ISSET(i, &allowed)) {
      CPU_SET(i, &set);
      ++taken;
    }
  sched_setaffinity(0, sizeof(set), &set);  // children inherit it
  setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);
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
  const std::string out = nl::bench::runCommand(command);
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
  const int frames = std::max(30, envInt("NL_BENCH_FRAMES", 300));
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / "nl_bench_level_render";
  std::printf("cores %d, llvmpipe threads %s, %d pairs of %d frames, 1280x720\n",
              envInt("NL_BENCH_CORES", 2), std::getenv("LP_NUM_THREADS"), pairs, frames);
  const char* apisEnv = std::getenv("NL_BENCH_APIS");
  const std::string apis = apisEnv ? apisEnv : "gl,gles";
  std::vector<std::string> apiList;
  bool apisValid = true;
  for (std::size_t start = 0; start <= apis.size();) {
    const std::size_t end = std::min(apis.find(',', start), apis.size());
    const std::string api = apis.substr(start, end - start);
    apisValid = apisValid && (api == "gl" || api == "gles" || api == "gles-glx");
    apiList.push_back(api);
    start = end + 1;
  }
  if (!apisValid) {
    std::fprintf(stderr, "bench_level_render: NL_BENCH_APIS is '%s'; list gl, gles, gles-glx\n",
                 apis.c_str());
    return 2;
  }
  std::printf("%-9s %-8s %10s %7s %10s %9s %7s %6s\n", "scene", "api", "real ms", "fps", "cpu ms",
              "bare ms", "ratio", "scale");
  for (const std::string& scene : scenes) {
    if (scene == "start") continue;
    struct Runs {
      std::vector<double> real, cpu, bare, scale;
    };
    std::vector<Runs> runs(apiList.size());
    // The APIs take turns within each pair, so both see the same machine.
    for (int i = 0; i < pairs; ++i) {
      for (std::size_t a = 0; a < apiList.size(); ++a) {
        const std::string flag = apiList[a] == "gl" ? "" : " --gles";
        // SDL's environment setting outranks the game's own choice of EGL.
        const std::string env = apiList[a] == "gles-glx" ? "SDL_OPENGL_ES_DRIVER=0 " : "";
        const std::string game = env + NL_GAME_BINARY +
                                 " --windowed --width 1280 --height 720 --fps 0" +
                                 " --seed 1 --stats --frames " + std::to_string(frames) +
                                 " --data-dir " + data.string() + " --scene " + scene + flag;
        runs[a].bare.push_back(figure(
            nl::bench::runCommand(env + NL_BARE_BINARY + " " + std::to_string(frames) + flag),
            "bare frame: median"));
        const std::string out = nl::bench::runCommand(game);
        runs[a].real.push_back(figure(out, "real frame time: frames [0-9]+, median"));
        runs[a].cpu.push_back(figure(out, "(?:^|\n)frame time: frames [0-9]+, median"));
        std::smatch m;
        runs[a].scale.push_back(std::regex_search(out, m, std::regex("3D view scale: ([0-9.]+)"))
                                    ? std::atof(m[1].str().c_str())
                                    : -1);
      }
    }
    for (std::size_t a = 0; a < apiList.size(); ++a) {
      const double r = median(runs[a].real), b = median(runs[a].bare);
      std::printf("%-9s %-8s %10.2f %7.1f %10.2f %9.2f %7.1f %6.2f\n", scene.c_str(),
                  apiList[a].c_str(), r, r > 0 ? 1000 / r : 0, median(runs[a].cpu), b,
                  b > 0 ? r / b : 0, median(runs[a].scale));
    }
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
