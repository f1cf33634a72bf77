// The OpenGL ES 3.0 renderer against the desktop OpenGL 3.3 one: the same
// frames drawn through both must look the same. The furnished room with HUD
// elements is drawn in this process through each API in turn; every level
// and the main menu are drawn by the game itself (one frame, whose time step
// is fixed, so both runs see the same moment). Each comparison prints the
// mean absolute difference of the two screenshots (0..255 per channel).
// Mesa offers ES 3.2 when 3.0 is asked for; told to stop at 3.0, it refuses
// what later versions added, as a phone with ES 3.0 would.

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "sample_room.h"
#include "virtual_display.h"

namespace nl {
namespace {

// Both APIs run the same shaders on the same rasteriser here, so the
// pictures should agree to the bit; the bound leaves room for a driver whose
// ES and desktop compilers round a little differently, and is still far
// below what a wrong colour, a missing pattern or a lost UI element costs
// (each of those moves the mean by several levels).
constexpr double kMaxMeanDifference = 0.5;

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;

  static Image load(const std::string& path) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 3);
    if (!data) return {};
    img.rgb.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 3);
    stbi_image_free(data);
    return img;
  }
  /// Distinct colours (5 bits a channel): a blank or flat frame has few.
  std::size_t shades() const {
    std::set<int> seen;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      seen.insert(rgb[i] / 8 * 1024 + rgb[i + 1] / 8 * 32 + rgb[i + 2] / 8);
    return seen.size();
  }
};

struct Difference {
  double mean = 0;  ///< Mean absolute difference per channel (0..255).
  int most = 0;     ///< Largest difference of one channel.
};

Difference compare(const Image& a, const Image& b) {
  Difference d;
  if (a.rgb.empty() || a.w != b.w || a.h != b.h) return {255, 255};
  long long sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    const int e = std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    sum += e;
    d.most = std::max(d.most, e);
  }
  d.mean = static_cast<double>(sum) / static_cast<double>(a.rgb.size());
  return d;
}

std::string shotPath(const std::string& name) {
  return ::testing::TempDir() + "gles_" + name + ".png";
}

// NL_RENDER_SHOTS=DIR keeps the pictures for a look.
void keep(const std::string& path) {
  if (const char* dir = std::getenv("NL_RENDER_SHOTS"))
    std::filesystem::copy_file(
        path, std::string(dir) + "/" + std::filesystem::path(path).filename().string(),
        std::filesystem::copy_options::overwrite_existing);
}

class RenderGlesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0",
           1);  // read at the first ES context, and by the game
    display_ = testing::VirtualDisplay::start(skipReason_);
  }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override {
    if (!display_) GTEST_SKIP() << "no X server could be started: " << skipReason_;
  }

  static inline std::unique_ptr<testing::VirtualDisplay> display_;
  static inline std::string skipReason_;
};

constexpr int kW = 640;
constexpr int kH = 360;

// The furnished room with a HUD panel, text, a radial fill and the image of a
// map camera's render texture, through one API at one 3D resolution.
Image drawRoom(bool gles, float renderScale, const std::string& name, std::string& api) {
  WindowOptions o;
  o.width = kW;
  o.height = kH;
  o.vsync = false;
  o.resizable = false;
  o.gles = gles;
  Window::Result w = Window::create(o);
  EXPECT_TRUE(w.window) << w.error;
  if (!w.window) return {};
  api = w.window->glVersion();
  EXPECT_EQ(w.window->gles(), gles) << api;
  RendererOptions ro;
  ro.renderScale = renderScale;
  Renderer::Result r = Renderer::create(ro);
  EXPECT_TRUE(r.renderer) << r.error;
  if (!r.renderer) return {};

  Engine engine;
  engine.scenes().replaceActive(std::make_unique<Scene>("room", -1, engine.services()));
  Scene& scene = *engine.scenes().activeScene();
  testing::buildSampleRoom(scene);
  auto map = std::make_shared<RenderTexture>(96, 96);
  GameObject& mapCam = scene.createObject("Map");
  mapCam.transform().setPosition({0, 2.7f, 0});  // under the ceiling
  mapCam.transform().setRotation(quatFromEuler({90, 0, 0}));
  auto& c = mapCam.addComponent<Camera>();
  c.orthographic = true;
  c.orthographicSize = 5;
  c.depth = 5;
  c.targetTexture = map;

  UiDrawList ui;
  const UiStyle style;
  const UiRect panel{16, kH - 70, 360, 54};
  ui.box({panel, style.panel, style.cornerRadius, style.borderWidth, style.panelBorder});
  UiText t;
  t.rect = {panel.x + 16, panel.y, panel.w - 32, panel.h};
  t.text = "Stamina · Сила · Δύναμη";
  t.size = 24;
  t.color = style.text;
  t.alignY = UiAlign::Center;
  ui.text(t);
  UiImage pie;
  pie.rect = {kW - 90, 20, 70, 70};
  pie.fill = UiFillMethod::Radial;
  pie.fillAmount = 0.6f;
  pie.color = style.accent;
  ui.image(pie);
  UiImage mapImage;
  mapImage.rect = {20, 20, 96, 96};
  mapImage.texture = map;
  ui.image(mapImage);

  const std::string path = shotPath(name);
  for (int i = 0; i < 2; ++i) {  // the second frame draws from the merged static geometry
    w.window->pollEvents([](const WindowEvent&) {});
    r.renderer->render(engine.scenes(), &ui, kW, kH);
    if (i == 1) {
      EXPECT_EQ(r.renderer->saveScreenshot(path), "");
    }
    w.window->swap();
  }
  keep(path);
  return Image::load(path);
}

TEST_F(RenderGlesTest, RoomAndHudLookTheSameThroughBothApis) {
  for (const float scale : {0.5f, 1.0f}) {  // the upscaled 3D view and the direct one
    const std::string tag = scale < 1 ? "half" : "full";
    std::string desktopApi, esApi;
    const Image desktop = drawRoom(false, scale, "room_gl_" + tag, desktopApi);
    const Image es = drawRoom(true, scale, "room_gles_" + tag, esApi);
    EXPECT_EQ(desktopApi.find("OpenGL ES"), std::string::npos) << desktopApi;
    EXPECT_EQ(esApi.rfind("OpenGL ES 3.0 ", 0), 0u) << esApi;
    ASSERT_GT(desktop.shades(), 150u) << "the room is drawn, not a blank frame";
    const Difference d = compare(desktop, es);
    std::printf("room at %s resolution: mean difference %.4f, largest %d (%s / %s)\n", tag.c_str(),
                d.mean, d.most, desktopApi.c_str(), esApi.c_str());
    EXPECT_LT(d.mean, kMaxMeanDifference) << tag;
  }
}

// The game's own run of one scene for one frame; returns its log. The
// sanitizer build's leak check is off for it: a windowed run ends with
// allocations of D-Bus and the unloaded GL driver, none of them the game's
// (the game's own leaks are checked by its headless runs).
std::string runGame(const std::string& scene, const std::string& flags, const std::string& shot,
                    const std::string& env = "") {
  const std::string name = std::filesystem::path(shot).stem().string();
  const std::filesystem::path data = std::filesystem::path(::testing::TempDir()) / (name + "_data");
  const std::string log = ::testing::TempDir() + name + ".log";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions =
      std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
  const std::string command = asanOptions + " " + env + " " + NL_GAME_BINARY +
                              " --windowed --width 640 --height 360" +
                              " --seed 1 --frames 1 --data-dir " + data.string() + " --scene " +
                              scene + " --screenshot " + shot + " " + flags + " >" + log + " 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(RenderGlesTest, EveryLevelAndTheMenuLookTheSameThroughBothApis) {
  std::vector<std::string> scenes = {"MainMenu"};
  for (int i = 1; i <= 13; ++i) scenes.push_back(std::to_string(i));
  double worst = 0;
  for (const std::string& scene : scenes) {
    const std::string glShot = shotPath("level_" + scene + "_gl");
    const std::string esShot = shotPath("level_" + scene + "_gles");
    // Both at once: the pictures do not depend on timing, as the one
    // frame's time step is fixed.
    auto glRun = std::async(std::launch::async, [&] { return runGame(scene, "", glShot); });
    const std::string esLog = runGame(scene, "--gles", esShot);
    const std::string glLog = glRun.get();
    EXPECT_NE(glLog.find("OpenGL 3.3 core context"), std::string::npos) << glLog;
    EXPECT_NE(esLog.find("OpenGL ES 3.0 context, OpenGL ES 3.0 "), std::string::npos) << esLog;
    keep(glShot);
    keep(esShot);
    const Image desktop = Image::load(glShot);
    ASSERT_GT(desktop.shades(), 40u) << scene << ": the scene is drawn, not a blank frame";
    const Difference d = compare(desktop, Image::load(esShot));
    std::printf("scene %-8s mean difference %.4f, largest %d\n", scene.c_str(), d.mean, d.most);
    worst = std::max(worst, d.mean);
    EXPECT_LT(d.mean, kMaxMeanDifference) << "scene " << scene;
  }
  std::printf("worst mean difference over %zu scenes: %.4f\n", scenes.size(), worst);
}

// A driver whose desktop GL stops short of 3.3 (Mesa told to offer 3.2):
// the game takes ES by itself and still draws the same level.
TEST_F(RenderGlesTest, GameFallsBackToEsWithoutDesktopGl33) {
  const std::string glShot = shotPath("fallback_gl");
  const std::string esShot = shotPath("fallback_gles");
  runGame("1", "", glShot);
  const std::string log = runGame("1", "", esShot, "MESA_GL_VERSION_OVERRIDE=3.2");
  EXPECT_NE(log.find("cannot create an OpenGL 3.3 core context"), std::string::npos) << log;
  EXPECT_NE(log.find("OpenGL ES 3.0 context"), std::string::npos) << log;
  EXPECT_LT(compare(Image::load(glShot), Image::load(esShot)).mean, kMaxMeanDifference);
}

}  // namespace
}  // namespace nl
