// The frame-time overlay: its smoothing, its text, and the label it draws.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"
#include "samples/fps_display.h"

namespace nl {
namespace {

// Runs the overlay in a bare engine. The UI system is registered twice, as the service components
// reach and as a subsystem the engine steps. The fps pointer stays good after the scene is handed
// over, because moving the unique_ptr does not move the scene's objects.
struct Overlay : ::testing::Test {
  Engine engine;
  UiSystem ui;
  FPSDisplay* fps = nullptr;

  Overlay() {
    engine.services().ui = &ui;
    engine.addSubsystem(ui);
    auto s = std::make_unique<Scene>("overlay", -1, engine.services());
    fps = &s->createObject("FrameTime").addComponent<FPSDisplay>();
    engine.scenes().replaceActive(std::move(s));
  }
  std::vector<DrawItem> labels() {
    std::vector<DrawItem> out;
    for (const DrawItem& d : ui.collectDrawList())
      if (d.kind == DrawKind::Label) out.push_back(d);
    return out;
  }
};

// The two numbers are rounded separately: 1/60 s is 16.67 ms, shown as 16.7, next to 60 frames.
TEST(FPSDisplayText, MillisecondsWithOneDecimalAndWholeFrames) {
  struct Case {
    float dt;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{1.0f / 60, "16.7 ms (60 fps)"},
                                         {1.0f / 30, "33.3 ms (30 fps)"},
                                         {0.1f, "100.0 ms (10 fps)"},
                                         {0.004f, "4.0 ms (250 fps)"}})
    EXPECT_EQ(FPSDisplay::formatText(c.dt), c.text) << c.dt;
}

// 1080 gives 21.6 and so 21, while 49 gives 0.98 and so 0: there is no minimum size.
TEST(FPSDisplayText, FontSizeIsTwoPercentOfTheHeightTruncated) {
  for (auto [h, size] :
       std::vector<std::pair<int, int>>{{1080, 21}, {720, 14}, {1440, 28}, {99, 1}, {49, 0}})
    EXPECT_EQ(FPSDisplay::fontSizeFor(h), size) << h;
}

TEST_F(Overlay, SteadySixtyFramesShowSixtyInWhiteAtTheTopLeft) {
  ui.setWindowSize({1920, 1080});
  // The gap to the true frame time shrinks to nine tenths with each step, so 200 steps leave less
  // than a billionth of it, far inside the tolerance below.
  for (int i = 0; i < 200; ++i) engine.step(1.0f / 60.0f);
  EXPECT_NEAR(fps->smoothedDeltaTime, 1.0f / 60.0f, 1e-6f);
  const std::vector<DrawItem> ls = labels();
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(ls[0].rect.x, 0);
  EXPECT_EQ(ls[0].rect.y, 0);
  EXPECT_EQ(ls[0].rect.w, 1920);
  EXPECT_EQ(ls[0].rect.h, 21);
  EXPECT_EQ(ls[0].fontSize, 21);
  EXPECT_EQ(ls[0].align, Align::UpperLeft);
  EXPECT_EQ(ls[0].color, Color(1, 1, 1, 1));
}

TEST_F(Overlay, FirstFramesSmoothFromZeroAndAPauseDecaysByATenthEachFrame) {
  engine.step(0.05f);
  EXPECT_NEAR(fps->smoothedDeltaTime, 0.005f, 1e-7f) << "a tenth of the way from 0";
  // Brings the average close to 0.05 s, about 20 fps, before the pause.
  for (int i = 0; i < 100; ++i) engine.step(0.05f);

  // Scaled frame time is now zero, so the average falls by a tenth per step and the shown rate
  // climbs: 0.045 s reads as 22 fps, 0.0405 s as 25.
  engine.time().setTimeScale(0);
  float before = fps->smoothedDeltaTime;
  int lastFps = 0;
  for (int i = 0; i < 5; ++i) {
    engine.step(0.05f);
    EXPECT_NEAR(fps->smoothedDeltaTime, before * 0.9f, 1e-7f);
    before = fps->smoothedDeltaTime;
    const std::string text(labels().at(0).text);
    // Parsing starts after the bracket and stops at the space, so \"(22 fps)\" yields 22.
    const int shown = std::stoi(text.substr(text.find('(') + 1));
    EXPECT_GT(shown, lastFps) << text;
    lastFps = shown;
  }
}

}  // namespace
}  // namespace nl
