// Real frames under X (a private Xvfb with Mesa's llvmpipe when available):
// the 3D view, HUD text, cameras, render textures, fills and batching, all
// checked on the pixels of a screenshot.

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "sample_room.h"
#include "virtual_display.h"

namespace nl {
namespace {

// The window, the render calls and the pixel positions in the tests all use this size, so changing
// it moves the sampled points.
constexpr int kW = 640;
constexpr int kH = 360;

// A decoded screenshot: four bytes a pixel, rows from the top down without padding. Pixel (10, 2)
// of a 640 wide picture starts at byte (2 * 640 + 10) * 4 = 5160.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Gives the colour as 0 to 255 and leaves out alpha. There is no range check, so x and y must
  // lie inside the picture.
  Vec3 at(int x, int y) const {
    const auto* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(x)) *
                          4];
    return {p[0], p[1], p[2]};
  }
  // The weights add up to 1, so the brightness keeps the 0 to 255 range of the channels.
  static float luma(Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

class RenderGlTest : public ::testing::Test {
 protected:
  // Display, window and renderer are made once for the suite and in this order, as each needs the
  // one before. What goes wrong is kept as text for SetUp: without a display the tests are
  // skipped, while a window or renderer that fails on a working display makes them fail.
  static void SetUpTestSuite() {
    display_ = testing::VirtualDisplay::start(skipReason_);
    if (!display_) return;
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    // A fixed size keeps the pictures at kW x kH, which the sampled positions rely on.
    o.resizable = false;
    Window::Result w = Window::create(o);
    if (!w.window) {
      failure_ = "window on " + display_->name() + ": " + w.error;
      return;
    }
    window_ = std::move(w.window);
    Renderer::Result r = Renderer::create();
    if (!r.renderer) {
      failure_ = "renderer: " + r.error;
      return;
    }
    renderer_ = std::move(r.renderer);
  }
  static void TearDownTestSuite() {
    // The reverse of the order of creation: the renderer's GL objects go while the window's
    // context exists, and the window before its X server.
    renderer_.reset();
    window_.reset();
    display_.reset();
  }
  void SetUp() override {
    if (!display_) GTEST_SKIP() << "no X server could be started: " << skipReason_;
    ASSERT_TRUE(renderer_) << failure_;
    // Engine and scene are new for each test, but the renderer is shared, so settings made on it
    // last into the next test unless they are put back.
    engine_.scenes().replaceActive(std::make_unique<Scene>("test", -1, engine_.services()));
    scene_ = engine_.scenes().activeScene();
  }

  // Draws without presenting: the picture stays in the back buffer for shot(), which swaps after
  // reading it.
  void frame(const UiDrawList* ui = nullptr) {
    window_->pollEvents([](const WindowEvent&) {});
    renderer_->render(engine_.scenes(), ui, kW, kH);
  }
  /// Writes the frame as a PNG and reads it back, as a person would see it.
  Image shot(const std::string& name) {
    const std::string path = ::testing::TempDir() + "render_" + name + ".png";
    // Has to come before swap(), after which the contents of the back buffer are no longer
    // defined.
    const std::string error = renderer_->saveScreenshot(path);
    EXPECT_EQ(error, "");
    window_->swap();
    Image img;
    int n = 0;
    // The final 4 asks for RGBA whatever the file holds, which is what Image::at counts on.
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 4);
    // EXPECT rather than ASSERT, as gtest's fatal checks cannot be used in a function that returns
    // a value.
    EXPECT_NE(data, nullptr) << path;
    if (data) {
      img.rgba.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 4);
      stbi_image_free(data);
    }
    // NL_RENDER_SHOTS=DIR keeps the pictures for a look.
    if (const char* keep = std::getenv("NL_RENDER_SHOTS"))
      std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    return img;
  }
  // With nothing else in the scene the clear colour fills the camera's picture, so a pixel tells
  // which camera drew it.
  Camera& camera(const std::string& name, float depth, Color clear) {
    auto& c = scene_->createObject(name).addComponent<Camera>();
    c.depth = depth;
    c.clearColor = clear;
    return c;
  }

  static inline std::unique_ptr<testing::VirtualDisplay> display_;
  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::string skipReason_;
  static inline std::string failure_;
  Engine engine_;
  Scene* scene_ = nullptr;
};

TEST_F(RenderGlTest, FurnishedRoomAndHudTextAreDrawn) {
  testing::buildSampleRoom(*scene_);
  UiDrawList ui;
  // Spans y 290 to 344 at the bottom of the window; the check of the 3D view stops at row 280 and
  // so stays clear of it.
  const UiRect panel{16, kH - 70, 360, 54};
  UiStyle style;
  ui.box({panel, style.panel, style.cornerRadius, style.borderWidth, style.panelBorder});
  UiText t;
  t.rect = {panel.x + 16, panel.y, panel.w - 32, panel.h};
  t.text = "Stamina · Сила · Δύναμη";
  t.size = 24;
  t.color = style.text;
  t.alignY = UiAlign::Center;
  ui.text(t);
  frame(&ui);
  frame(&ui);  // the second frame draws from the merged static geometry
  const Image img = shot("room");
  ASSERT_EQ(img.w, kW);
  ASSERT_EQ(img.h, kH);

  // The 3D view: many shades, lit warm, not one flat colour.
  double sum = 0, sum2 = 0, red = 0, blue = 0;
  int n = 0;
  std::set<int> shades;
  // Every second pixel both ways is enough for statistics: 140 rows of 320 samples.
  for (int y = 0; y < kH - 80; y += 2) {
    for (int x = 0; x < kW; x += 2) {
      const Vec3 c = img.at(x, y);
      const float l = Image::luma(c);
      sum += l;
      sum2 += l * l;
      red += c.r;
      blue += c.b;
      ++n;
      // Packs the colour into one number with 32 levels a channel, so that tiny differences do not
      // count as new shades. (200, 100, 50) becomes 25, 12 and 6, or 25 * 1024 + 12 * 32 + 6 =
      // 25990.
      shades.insert(static_cast<int>(c.r) / 8 * 1024 + static_cast<int>(c.g) / 8 * 32 +
                    static_cast<int>(c.b) / 8);
    }
  }
  // Standard deviation from the running sums, the root of the mean square less the squared mean. A
  // view of one flat colour would give 0.
  const double mean = sum / n, spread = std::sqrt(sum2 / n - mean * mean);
  EXPECT_GT(spread, 12) << "mean brightness " << mean;
  EXPECT_GT(shades.size(), 150u);
  EXPECT_GT(red, blue * 1.2) << "lamps light the room warm";
  EXPECT_LT(mean, 140) << "a dark room, not a bright one";

  // The HUD text: bright glyph pixels on the dark panel.
  int bright = 0, dark = 0;
  // Keeps 8 pixels away from the panel's top and bottom, so its border does not count as text.
  for (int y = static_cast<int>(panel.y) + 8; y < panel.y + panel.h - 8; ++y) {
    for (int x = static_cast<int>(t.rect.x); x < t.rect.x + t.rect.w; ++x) {
      const float l = Image::luma(img.at(x, y));
      // Adds 1 when the test holds. Smoothed glyph edges between 60 and 170 count as neither
      // bright nor dark.
      bright += l > 170;
      dark += l < 60;
    }
  }
  EXPECT_GT(bright, 150) << "text glyphs";
  EXPECT_GT(dark, 2000) << "panel background between glyphs";
  EXPECT_GT(renderer_->counters().lights, 0);
}

TEST_F(RenderGlTest, ShownCameraTakesOverAndMinimapShowsItsTexture) {
  camera("Player", 0, {1, 0, 0, 1});
  Camera& hiding = camera("Hiding", 3, {0, 1, 0, 1});
  hiding.gameObject().setActive(false);
  Camera& map = camera("Minimap", 9, {0, 0, 1, 1});
  auto texture = std::make_shared<RenderTexture>(64, 64);
  // Without this the map, at depth 9, would take the main view from the other two.
  map.targetTexture = texture;
  UiDrawList ui;
  UiImage image;
  image.rect = {10, 10, 100, 100};
  image.texture = texture;
  ui.image(image);

  frame(&ui);
  Image img = shot("cameras");
  EXPECT_EQ(img.at(kW / 2, kH / 2), Vec3(255, 0, 0)) << "the player camera draws the view";
  // (60, 60) is the middle of the image at 10 to 110. One frame is enough, so the map's texture
  // must be drawn before the UI that shows it.
  EXPECT_EQ(img.at(60, 60), Vec3(0, 0, 255)) << "the minimap image shows what its camera drew";

  hiding.gameObject().setActive(true);
  frame(&ui);
  img = shot("cameras_hiding");
  EXPECT_EQ(img.at(kW / 2, kH / 2), Vec3(0, 255, 0)) << "the shown, deeper camera takes over";
  hiding.gameObject().setActive(false);
  frame(&ui);
  EXPECT_EQ(shot("cameras_back").at(kW / 2, kH / 2), Vec3(255, 0, 0));
}

// The player's brightness is a gamma over the 3D view alone: a grey 0.25
// background comes out as 0.25^(1/b), a lit surface through the same curve,
// while a UI panel of the same grey keeps its value; the chase vignette
// colours the corners and leaves the centre.
TEST_F(RenderGlTest, BrightnessAndVignetteGradeTheViewButNotTheUi) {
  camera("Player", 0, {0.25f, 0.25f, 0.25f, 1});
  // A self-lit grey surface on the left of the view, finished by the scene's
  // shaders (the background is the camera's clear colour).
  GameObject& panel = scene_->createObject("Panel");
  panel.transform().setPosition({-1.5f, 0, 2});
  // The panel reaches from x = -2.5 to -0.5, which leaves the centre of the view to the
  // background.
  panel.transform().setLocalScale({2, 3, 0.1f});
  auto& look = panel.addComponent<MeshRenderer>();
  // Black takes no light, so the emissive grey alone decides the shade.
  look.color = {0, 0, 0, 1};
  look.emissive = {0.3f, 0.3f, 0.3f};
  // Below 0 means not measured yet. The first case fills it in and the others are compared with
  // it, so the case of brightness 1 without a vignette has to stay first.
  float surfaceAsDrawn = -1;
  UiDrawList ui;
  ui.box({{kW - 60.0f, kH - 60.0f, 40, 40}, {0.25f, 0.25f, 0.25f, 1}, 0, 0, {}});
  struct Case {
    float brightness;
    float vignette;
    // For brightness 2, 0.25^(1/2) = 0.5, or 128 of 255; for 0.5, 0.25^2 = 0.0625, or 16; for 1.3,
    // about 0.344, or 88.
    int centre;  ///< Expected grey at the centre (0..255).
  } const cases[] = {{1, 0, 64}, {2, 0, 128}, {0.5f, 0, 16}, {1.3f, 0, 88}, {1, 1, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "brightness " << c.brightness << ", vignette " << c.vignette);
    renderer_->setBrightness(c.brightness);
    renderer_->setVignette({0.8f, 0, 0, 1}, c.vignette);
    frame(&ui);
    const Image img = shot("grade");
    const Vec3 centre = img.at(kW / 2, kH / 2);
    EXPECT_NEAR(centre.g, c.centre, 2);
    EXPECT_NEAR(centre.r, c.centre, 2) << "the vignette leaves the centre alone";
    // The middle of the 40 pixel box, where 0.25 * 255 rounds to 64 in each case, whatever the
    // grading.
    EXPECT_NEAR(img.at(kW - 40, kH - 40).g, 64, 1) << "the UI is not graded";
    const float surface = img.at(kW / 8, kH / 2).g;
    if (surfaceAsDrawn < 0) surfaceAsDrawn = surface;  // the first case is brightness 1
    if (c.vignette == 0) {                             // the vignette reaches in this far
      EXPECT_NEAR(surface, 255 * std::pow(surfaceAsDrawn / 255, 1 / c.brightness), 3)
          << "the surface's shade through the same curve";
    }
    const Vec3 corner = img.at(kW - 3, 2);  // top right: the clear colour
    if (c.vignette > 0) {
      EXPECT_GT(corner.r, 150) << "red at the corner";
      EXPECT_LT(corner.g, 20);
    } else {
      EXPECT_NEAR(corner.g, c.centre, 2) << "no vignette: the corner as the centre";
    }
  }
  // The renderer outlives this test, so brightness and vignette go back to neutral for the tests
  // that follow.
  renderer_->setBrightness(1);
  renderer_->setVignette({0, 0, 0, 1}, 0);
}

// What hangs below the camera (the carried object) is drawn over the house:
// a box held in front of the eye shows through a wall nearer than itself,
// while the same box standing loose there is hidden by that wall.
TEST_F(RenderGlTest, HeldObjectIsDrawnOverTheWallItIsIn) {
  scene_->createObject("Settings").addComponent<RenderSettings>().ambientColor = {1, 1, 1, 1};
  Camera& eye = camera("Player", 0, {0, 0, 0, 1});
  // The boxes are black and glow in their own colour, so lights do not change what the pixel
  // shows: red is the wall, green the held box.
  const auto cube = [&](const char* name, Transform* parent, Vec3 at, Vec3 size, Vec3 glow) {
    GameObject& o = scene_->createObject(name, parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.color = {0, 0, 0, 1};
    r.emissive = glow;
    return &o;
  };
  // The wall is about 0.3 from the eye and the box's front face at 0.5, so by depth alone the wall
  // would win.
  cube("Wall", nullptr, {0, 0, 0.3f}, {4, 4, 0.05f}, {1, 0, 0});
  GameObject* held = cube("Held", &eye.transform(), {0, 0, 0.6f}, {0.2f, 0.2f, 0.2f}, {0, 1, 0});
  frame();
  Vec3 c = shot("held").at(kW / 2, kH / 2);
  EXPECT_GT(c.g, 100) << "the held box shows";
  EXPECT_LT(c.r, 30);
  // The eye is at the origin and unturned, so the box keeps its place either way. Being below the
  // camera or not is the one thing that changes.
  held->transform().setParent(nullptr, true);
  frame();
  c = shot("loose").at(kW / 2, kH / 2);
  EXPECT_GT(c.r, 100) << "a loose box behind the wall is hidden";
  EXPECT_LT(c.g, 30);
}

// A camera that draws once into its texture keeps that picture: later
// frames leave the texture as it was, whatever the scene does meanwhile. A
// renderer's very first frame (the game's start) shows the picture's
// background and draws it on the next frame, so that frame is not held up.
TEST_F(RenderGlTest, DrawOnceCameraKeepsItsFirstPicture) {
  Camera& still = camera("Backdrop", 0, {0, 0, 1, 1});
  GameObject& glow = scene_->createObject("Glow");
  glow.transform().setLocalPosition({0, 0, 2});
  glow.transform().setLocalScale({8, 8, 0.1f});
  auto& r = glow.addComponent<MeshRenderer>();
  r.color = {0, 0, 0, 1};
  r.emissive = {0, 1, 0};
  auto texture = std::make_shared<RenderTexture>(32, 32);
  still.targetTexture = texture;
  still.drawOnce = true;
  UiDrawList ui;
  UiImage image;
  // Covers the whole window, so the centre pixel comes from the texture and not from a main view,
  // which this scene does not have.
  image.rect = {0, 0, static_cast<float>(kW), static_cast<float>(kH)};
  image.texture = texture;
  ui.image(image);

  frame();  // not the renderer's first (see below)
  frame(&ui);
  const Vec3 picture = shot("once").at(kW / 2, kH / 2);
  EXPECT_GT(picture.g, 100);
  EXPECT_LT(picture.b, 30);
  // Either change would show if the camera drew again: the glowing slab is gone and the background
  // behind it would be red, not the old green.
  still.clearColor = {1, 0, 0, 1};
  glow.setActive(false);
  frame(&ui);
  EXPECT_EQ(shot("once_kept").at(kW / 2, kH / 2), picture) << "not drawn again";

  glow.setActive(true);
  Camera& start = camera("StartBackdrop", 0, {0, 0, 1, 1});
  start.targetTexture = std::make_shared<RenderTexture>(32, 32);
  start.drawOnce = true;
  UiDrawList startUi;
  image.texture = start.targetTexture;
  startUi.image(image);
  // A second renderer is needed because renderer_ has already drawn frames. It is called directly,
  // as frame() goes through renderer_.
  Renderer::Result fresh = Renderer::create();
  ASSERT_TRUE(fresh.renderer) << fresh.error;
  fresh.renderer->render(engine_.scenes(), &startUi, kW, kH);
  EXPECT_FALSE(start.hasDrawn()) << "the start's first frame leaves the picture for the next";
  // shot() reads through renderer_ although the fresh one drew: both draw into the same window,
  // and renderer_ has frames behind it, without which saveScreenshot reports an error.
  EXPECT_EQ(shot("once_first").at(kW / 2, kH / 2), Vec3(0, 0, 255)) << "its background shows";
  fresh.renderer->render(engine_.scenes(), &startUi, kW, kH);
  EXPECT_TRUE(start.hasDrawn());
  EXPECT_GT(shot("once_second").at(kW / 2, kH / 2).g, 100);
}

// A map camera high above a foggy house: with the scene's fog its marks
// fade to the fog colour; with fog off they show in their own colour.
TEST_F(RenderGlTest, MapCameraWithoutFogShowsMarksFarBelow) {
  auto& look = scene_->createObject("Look").addComponent<RenderSettings>();
  look.fogDensity = 0.05f;
  look.fogColor = Color(0.04f, 0.04f, 0.06f, 1);
  // Gives the window a main view of its own, placed well below the mark. The checks look only at
  // the map's image.
  camera("Eye", 0, {0, 0, 0, 1}).transform().setPosition({0, -50, 0});
  Camera& map = camera("Map", 9, {0, 0, 0, 1});
  map.orthographic = true;
  map.orthographicSize = 5;
  map.farClip = 400;
  // The mark lies 110 below, well within the far clip of 400. Density times distance is 0.05 * 110
  // = 5.5, enough fog to take the mark's red below 60 of 255.
  map.transform().setPosition({0, 110, 0});
  // Turned 90 degrees about X the camera looks straight down, and the mark at the origin falls in
  // the middle of the picture.
  map.transform().setRotation(quatFromEuler({90, 0, 0}));
  auto texture = std::make_shared<RenderTexture>(64, 64);
  map.targetTexture = texture;
  GameObject& mark = scene_->createObject("Mark");
  mark.transform().setLocalScale(Vec3(4, 0.1f, 4));
  auto& r = mark.addComponent<MeshRenderer>();
  r.color = Color(1, 0.23f, 0.19f, 1);
  r.emissive = Vec3(1.2f, 0.2f, 0.15f);
  UiDrawList ui;
  UiImage image;
  image.rect = {10, 10, 100, 100};
  image.texture = texture;
  ui.image(image);

  map.fog = true;
  frame(&ui);
  EXPECT_LT(shot("map_fogged").at(60, 60).r, 60) << "the fog swallows the mark";
  map.fog = false;
  frame(&ui);
  const Vec3 seen = shot("map_clear").at(60, 60);
  EXPECT_GT(seen.r, 200);
  EXPECT_LT(seen.g, 120);
}

TEST_F(RenderGlTest, ImagesShowTheirFillAmountAndRoundedCorners) {
  struct Case {
    const char* what;
    UiFillMethod fill;
    // Where the fill starts: left or right for 0 and 1 on a horizontal bar, bottom or top on a
    // vertical one. A radial fill with 0 starts at the bottom.
    int origin;
    bool clockwise;
    float amount;
    // Measured from the image's top left with y downwards. A bottom bar at 0.3 fills y 70 to 100,
    // so 90 is lit and 50 is not. A clockwise quarter from the bottom fills the lower left, hence
    // (25, 75).
    std::vector<std::pair<int, int>> lit, unlit;  // points in the 100 x 100 image
  };
  const Case cases[] = {
      {"left bar", UiFillMethod::Horizontal, 0, true, 0.5f, {{25, 50}}, {{75, 50}}},
      {"right bar", UiFillMethod::Horizontal, 1, true, 0.5f, {{75, 50}}, {{25, 50}}},
      {"bottom bar", UiFillMethod::Vertical, 0, true, 0.3f, {{50, 90}}, {{50, 50}, {50, 10}}},
      {"top bar", UiFillMethod::Vertical, 1, true, 0.5f, {{50, 25}}, {{50, 75}}},
      {"pie clockwise", UiFillMethod::Radial, 0, true, 0.25f, {{25, 75}}, {{75, 75}, {25, 25}}},
      {"pie anticlockwise", UiFillMethod::Radial, 0, false, 0.25f, {{75, 75}}, {{25, 75}}},
      {"empty", UiFillMethod::Horizontal, 0, true, 0.0f, {}, {{2, 50}, {50, 50}}},
  };
  for (const Case& c : cases) {
    UiDrawList ui;
    UiImage image;
    image.rect = {100, 100, 100, 100};
    image.fill = c.fill;
    image.fillOrigin = c.origin;
    image.clockwise = c.clockwise;
    image.fillAmount = c.amount;
    ui.image(image);
    frame(&ui);
    const Image img = shot("fill");
    // The image keeps its default white and the scene has no camera, so lit is pure white and
    // unlit pure black.
    for (auto [x, y] : c.lit) EXPECT_EQ(img.at(100 + x, 100 + y), Vec3(255)) << c.what;
    for (auto [x, y] : c.unlit) EXPECT_EQ(img.at(100 + x, 100 + y), Vec3(0)) << c.what;
  }

  UiDrawList ui;
  ui.box({100, 100, 100, 100}, Color(1), 30);
  frame(&ui);
  const Image img = shot("rounded");
  // The corner's circle has its centre at (130, 130) and radius 30. (102, 102) is about 39.6 away
  // from it and so cut off, while x = 150 lies on the straight part of the edge.
  EXPECT_EQ(img.at(102, 102), Vec3(0)) << "corner cut away";
  EXPECT_EQ(img.at(150, 102), Vec3(255)) << "edge middle kept";
}

TEST_F(RenderGlTest, StaticGeometryMergesByLookAndFollowsChanges) {
  camera("Eye", 0, {0, 0, 0, 1}).transform().setPosition({0, 5, -20});
  std::vector<GameObject*> boxes;
  // All inside one cell of the merge grid.
  for (int i = 0; i < 120; ++i) {
    GameObject& o = scene_->createObject("Box");
    o.transform().setPosition(
        {0.2f + 0.3f * static_cast<float>(i % 12), 1.5f, 0.2f + 0.3f * static_cast<float>(i / 12)});
    o.transform().setLocalScale(Vec3(0.25f));
    auto& r = o.addComponent<MeshRenderer>();
    r.pattern = i % 2 ? "wood" : "tiles";
    // Each box gets its own colour, which must not split the batches: the colour goes into the
    // merged vertices, and just the pattern separates the looks.
    r.color = Color(0.2f + 0.005f * static_cast<float>(i), 0.5f, 0.5f, 1);
    r.isStatic = true;
    boxes.push_back(&o);
  }
  frame();
  EXPECT_EQ(renderer_->counters().staticBatches, 2) << "one draw per look, colours baked in";
  EXPECT_EQ(renderer_->counters().drawCalls, 2);
  // Counted for one frame, not summed: the unchanged frame that follows reports 0.
  EXPECT_EQ(renderer_->counters().staticRebuilds, 1);
  frame();
  EXPECT_EQ(renderer_->counters().staticRebuilds, 0) << "nothing changed";

  // A move, and below it hiding and destroying, are noticed without a call to markChanged().
  boxes[3]->transform().setPosition({0.5f, 2.5f, 0.5f});
  frame();
  EXPECT_EQ(renderer_->counters().staticRebuilds, 1) << "a moved static object";
  boxes[4]->setActive(false);
  frame();
  EXPECT_EQ(renderer_->counters().staticRebuilds, 1) << "a hidden static object";
  scene_->destroy(*boxes[5]);
  // destroy() waits for the end of the frame, and frame() only draws, so the frame is ended by
  // hand here.
  engine_.endFrame();
  frame();
  EXPECT_EQ(renderer_->counters().staticRebuilds, 1) << "a destroyed static object";
  boxes[6]->getComponent<MeshRenderer>()->pattern = "metal";
  // pattern is a plain field and its change has to be announced. Box 6 was tiles; the other boxes
  // keep both old looks alive, so metal makes a third batch.
  boxes[6]->getComponent<MeshRenderer>()->markChanged();
  frame();
  EXPECT_EQ(renderer_->counters().staticBatches, 3) << "a changed look after markChanged";
}

TEST_F(RenderGlTest, StaticGeometryOutOfViewIsSkippedByCell) {
  Camera& eye = camera("Eye", 0, {0, 0, 0, 1});
  eye.transform().setPosition({0.5f, 1.5f, 0.5f});
  // All boxes share one look, so just the cell they lie in can separate them into batches.
  auto box = [&](Vec3 at, Vec3 size) {
    GameObject& o = scene_->createObject("Box");
    o.transform().setPosition(at);
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.pattern = "wood";
    r.isStatic = true;
  };
  box({0.5f, 1.5f, 10.5f}, Vec3(0.5f));  // ahead
  box({0.5f, 1.5f, -9.5f}, Vec3(0.5f));  // behind
  box({0.5f, 1.5f, 22.5f}, Vec3(0.5f));  // ahead, beyond the far plane
  // The eye is at z = 0.5: the box at 10.5 is 10 away and in range, the one at 22.5 is 22 away and
  // out of it.
  eye.farClip = 15;
  frame();
  EXPECT_EQ(renderer_->counters().staticBatches, 3) << "one look, three cells";
  EXPECT_EQ(renderer_->counters().drawCalls, 1) << "only the cell in view is drawn";
  // Looking back, the box at z = -9.5 comes into view and the other two fall behind the eye. The
  // merged geometry is the same, and just the choice of cells differs.
  eye.transform().setEulerAngles({0, 180, 0});
  frame();
  EXPECT_EQ(renderer_->counters().drawCalls, 1) << "turned round: the other cell";
  EXPECT_EQ(renderer_->counters().staticRebuilds, 0) << "culling needs no rebuild";

  // A long wall is cut between the cells it crosses, so its far end is skipped too.
  box({2.5f, 1.5f, 20}, {0.2f, 2, 40});
  frame();
  EXPECT_GT(renderer_->counters().staticBatches, 6);
  EXPECT_LT(renderer_->counters().drawCalls, renderer_->counters().staticBatches);
}

TEST_F(RenderGlTest, ScreenshotsReportWhatWentWrong) {
  Renderer::Result fresh = Renderer::create();
  ASSERT_TRUE(fresh.renderer) << fresh.error;
  // saveScreenshot returns an empty string on success and the reason otherwise; before the first
  // frame there is no picture to write.
  EXPECT_NE(fresh.renderer->saveScreenshot(::testing::TempDir() + "never.png"), "")
      << "nothing drawn yet";
  frame();
  const std::string bad = "/nonexistent-folder/shot.png";
  // The message must name the path, so that whoever reads it knows which file could not be
  // written.
  EXPECT_NE(renderer_->saveScreenshot(bad).find(bad), std::string::npos);
  // shot() normally presents the frame, and this test does not go through it.
  window_->swap();
}

TEST_F(RenderGlTest, TextCoversLatinGreekCyrillicAndWraps) {
  const char* samples[] = {"Quit", "Ÿçłő", "Ελληνικά", "Кириллица"};
  for (const char* s : samples) {
    UiText t;
    t.text = s;
    t.size = 20;
    // Without wrapping the rectangle's width, left at its default here, does not limit the line.
    t.wrap = false;
    const Vec2 size = renderer_->measureText(t);
    EXPECT_GT(size.x, 20) << s;
    EXPECT_GT(size.y, 15) << s;
  }
  UiText para;
  para.text = "Find the key, open the lock and leave the house before he finds you.";
  para.size = 20;
  // The width of 200 is the limit for wrapping. The height of 0 cuts nothing off, as the measured
  // height below shows.
  para.rect = {0, 0, 200, 0};
  // 2000 is wide enough to keep the text on one line, which gives the height of a single line to
  // compare with.
  const Vec2 one = renderer_->measureText({.rect = {0, 0, 2000, 0}, .text = para.text, .size = 20});
  const Vec2 wrapped = renderer_->measureText(para);
  EXPECT_LE(wrapped.x, 200);
  // The single line is over 400 wide, so at 200 a line it takes at least three.
  EXPECT_GE(wrapped.y, one.y * 3) << "several lines";
  EXPECT_GT(one.x, 400);
}

}  // namespace
}  // namespace nl
