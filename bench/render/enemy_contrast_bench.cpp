// How well the enemy reads against the house: for every level the game
// draws one frame from its look-check view (a camera 10 m from the enemy, or
// as far as the house allows, along its longest clear line; no HUD), then
// the same frame without the enemy. The pixels that differ are the enemy's
// silhouette; the second picture gives what lies behind it there.
//
// Relative luminance Y = 0.2126 R + 0.7152 G + 0.0722 B of linear
// (sRGB-decoded) colour, per pixel of the silhouette: Ye in the first
// picture, Yb in the second. Printed: the silhouette contrast, the mean over
// its pixels of |Ye - Yb| / (Ye + Yb) (how different each pixel of the enemy
// is from what it hides: a dark coat on a lit wall and a pale face on a dark
// one both count); and, of the means Le and Lb over the silhouette, the
// Weber contrast (Le - Lb) / Lb; with the silhouette's size in pixels.
//
//   bench_enemy_contrast [SCENE...]     levels 1 to 13 when none is given
//   NL_CONTRAST_SHOTS=DIR keeps the pictures (SCENE.png, SCENE.background.png)
//   NL_LOOK_DISTANCE=M sets the distance (default 10)

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "run_command.h"
#include "virtual_display.h"

namespace {

struct Image {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
};

Image load(const std::string& path) {
  Image im;
  int n = 0;
  im.px.reset(stbi_load(path.c_str(), &im.w, &im.h, &n, 3));
  return im;
}

double linear(unsigned char c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const unsigned char* p) {
  return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

// Fewer differing samples than this: the enemy is mostly hidden.
constexpr long kMinSilhouette = 1500;

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  auto display = nl::testing::VirtualDisplay::start(why);
  if (!display) {
    std::fprintf(stderr, "bench_enemy_contrast: no X server: %s\n", why.c_str());
    return 1;
  }
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) scenes.emplace_back(argv[i]);
  if (scenes.empty())
    for (int i = 1; i <= 13; ++i) scenes.push_back(std::to_string(i));
  const char* keep = std::getenv("NL_CONTRAST_SHOTS");
  const char* dist = std::getenv("NL_LOOK_DISTANCE");
  const std::filesystem::path dir = keep ? std::filesystem::path(keep)
                                         : std::filesystem::temp_directory_path() /
                                               ("nl_enemy_contrast_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path data = dir / "data";

  std::printf("%-6s %10s %8s %8s %8s %10s %7s  %s\n", "scene", "silhouette", "Le", "Lb", "Weber",
              "enemy px", "dist m", "view");
  bool allFound = true;
  for (const std::string& scene : scenes) {
    const std::string shot = (dir / (scene + ".png")).string();
    std::string out;
    Image a, b;
    // The view is chosen by collider; a few things are drawn without one
    // (the steps over a stair ramp), so a view whose enemy is mostly hidden
    // is taken again, the enemy having walked on.
    for (int attempt = 0; attempt < 3; ++attempt) {
      out = nl::bench::runCommand(
          std::string(NL_GAME_BINARY) + " --windowed --width 1280 --height 720 --fps 0 --seed " +
          std::to_string(attempt + 1) + " --frames " + std::to_string(1300 + 300 * attempt) +
          " --stats --look-at Enemy --look-distance " + (dist ? dist : "10") + " --data-dir " +
          data.string() + " --scene " + scene + " --screenshot " + shot);
      a = load(shot);
      b = load((dir / (scene + ".background.png")).string());
      if (!a.px || !b.px || a.w != b.w || a.h != b.h) break;
      long differ = 0;
      for (long i = 0; i < static_cast<long>(a.w) * a.h * 3; ++i)
        differ += std::abs(a.px.get()[i] - b.px.get()[i]) > 4;
      if (differ > kMinSilhouette) break;
    }
    const auto at = out.find("look check: ");
    std::string view = at == std::string::npos ? "no look check" : out.substr(at + 12);
    if (auto nl = view.find('\n'); nl != std::string::npos) view.resize(nl);
    if (!a.px || !b.px || a.w != b.w || a.h != b.h) {
      std::printf("%-6s no pictures (%s)\n", scene.c_str(), view.c_str());
      allFound = false;
      continue;
    }
    double le = 0, lb = 0, local = 0;
    long count = 0;
    for (long i = 0; i < static_cast<long>(a.w) * a.h; ++i) {
      const unsigned char* pa = a.px.get() + i * 3;
      const unsigned char* pb = b.px.get() + i * 3;
      int diff = 0;
      for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(pa[c] - pb[c]));
      if (diff <= 4) continue;  // same pixel: not the enemy
      const double ye = luminance(pa), yb = luminance(pb);
      le += ye;
      lb += yb;
      local += ye + yb > 0 ? std::abs(ye - yb) / (ye + yb) : 0;
      ++count;
    }
    if (count == 0) {
      std::printf("%-6s enemy not in view (%s)\n", scene.c_str(), view.c_str());
      allFound = false;
      continue;
    }
    le /= static_cast<double>(count);
    lb /= static_cast<double>(count);
    double metres = 0;
    std::sscanf(view.c_str(), "camera %lf", &metres);
    std::printf("%-6s %10.2f %8.4f %8.4f %8.2f %10ld %7.1f  %s\n", scene.c_str(),
                local / static_cast<double>(count), le, lb, lb > 0 ? (le - lb) / lb : 0, count,
                metres, view.c_str());
    std::fflush(stdout);
  }
  if (!keep) std::filesystem::remove_all(dir);
  return allFound ? 0 : 1;
}
