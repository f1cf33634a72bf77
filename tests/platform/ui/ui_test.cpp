#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/touch_scale.h"
#include "ui_fixture.h"

namespace nl {
namespace {

using testing::Target;
using testing::UiScene;

void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.w, w, 1e-3f);
  EXPECT_NEAR(r.h, h, 1e-3f);
}

// --- layout -------------------------------------------------------------------

TEST(CanvasScale, MatchesWidthHeightOrBlend) {
  struct Case {
    Vec2 window;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1920, 1080}, 0.5f, 1.0f},
      {{1280, 720}, 0.5f, 2.0f / 3},
      {{3840, 1080}, 0.0f, 2.0f},
      {{3840, 1080}, 1.0f, 1.0f},
      {{3840, 1080}, 0.5f, std::sqrt(2.0f)},
      {{2400, 1080}, 1.0f, 1.0f},  // a tall phone matched on height keeps the HUD size
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(c.window), c.scale, 1e-4f)
        << c.window.x << "x" << c.window.y << " match " << c.match;
  }
}

TEST(UiLayout, AnchorsPivotAndSizeAtTwoWindowSizes) {
  UiScene s;
  GameObject& root = s.canvas();
  root.getComponent<Canvas>()->matchWidthOrHeight = 1;  // scale follows the height

  // Pinned to the bottom-right corner with a 20-unit margin.
  GameObject& corner = s.scene->createObject("Corner", &root.transform());
  RectLayout& c = corner.addComponent<RectLayout>();
  c.anchorMin = c.anchorMax = c.pivot = Vec2(1, 1);
  c.anchoredPosition = Vec2(-20, -20);
  c.sizeDelta = Vec2(200, 100);

  // Stretched over the whole canvas, 100 units in from every edge.
  GameObject& panel = s.scene->createObject("Panel", &root.transform());
  RectLayout& p = panel.addComponent<RectLayout>();
  p.anchorMin = Vec2(0, 0);
  p.anchorMax = Vec2(1, 1);
  p.sizeDelta = Vec2(-200, -200);

  // Centred in the panel; a child without a layout fills its parent.
  GameObject& inner = s.scene->createObject("Inner", &panel.transform());
  inner.addComponent<RectLayout>().sizeDelta = Vec2(300, 150);
  GameObject& fill = s.scene->createObject("Fill", &inner.transform());

  s.ui.setWindowSize({1920, 1080});
  expectRect(s.ui.rectOf(corner), 1700, 960, 200, 100);
  expectRect(s.ui.rectOf(panel), 100, 100, 1720, 880);
  expectRect(s.ui.rectOf(inner), 810, 465, 300, 150);
  expectRect(s.ui.rectOf(fill), 810, 465, 300, 150);

  // A wide phone, 2400x1080 at 2x density: scale 2 on height 2160.
  s.ui.setWindowSize({2400 * 2, 1080 * 2});
  expectRect(s.ui.rectOf(corner), 4800 - 40 - 400, 2160 - 40 - 200, 400, 200);
  expectRect(s.ui.rectOf(panel), 200, 200, 4800 - 400, 2160 - 400);
  expectRect(s.ui.rectOf(inner), 2400 - 300, 1080 - 150, 600, 300);
  EXPECT_FLOAT_EQ(s.ui.scaleOf(inner), 2.0f);
}

// A 120-unit button under a TouchScale of 0.076 mm per unit is 9.12 mm on
// any screen of known density, unless the canvas already makes it bigger;
// hit tests, drawing and the reported scale agree with the layout.
TEST(UiLayout, TouchScaleKeepsThePhysicalSizeOnDenseScreens) {
  UiScene s;
  GameObject& root = s.canvas();
  GameObject& controls = s.box("Controls", root, {0, 0}, {1920, 1080});
  controls.getComponent<RectLayout>()->anchorMax = Vec2(1, 1);
  controls.getComponent<RectLayout>()->sizeDelta = Vec2(0);
  controls.addComponent<TouchScale>();  // default 0.076 mm per unit
  Button& stick = s.button("Stick", controls, {100, 100}, {120, 120});
  GameObject& plain = s.box("Plain", root, {100, 100}, {120, 120});
  struct Case {
    Vec2 window;
    float dpi;
    float scale;  // pixels per unit below the TouchScale
  };
  const Case cases[] = {
      {{1920, 1080}, 0, 1},                       // density unknown
      {{1920, 1080}, 96, 1},                      // desktop: canvas wins
      {{2400, 1080}, 400, 0.076f * 400 / 25.4f},  // phone: 1.197
      {{1600, 720}, 400, 0.076f * 400 / 25.4f},   // small phone
      {{3840, 2160}, 160, 2},                     // big screen: canvas wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y) + " @" +
                 std::to_string(c.dpi));
    s.ui.setWindowSize(c.window);
    s.ui.setDpi(c.dpi);
    const Rect r = s.ui.rectOf(stick.gameObject());
    expectRect(r, 100 * c.scale, 100 * c.scale, 120 * c.scale, 120 * c.scale);
    EXPECT_NEAR(s.ui.scaleOf(stick.gameObject()), c.scale, 1e-4f);
    if (c.dpi > 0) {
      EXPECT_GE(r.w / c.dpi * 25.4f, 9.0f - 1e-3f) << "narrower than 9 mm";
    }
    EXPECT_EQ(s.ui.hitTest(r.center() + r.size() * 0.45f),
              &*stick.gameObject().getComponent<Image>());
    bool drawn = false;
    for (const DrawItem& d : s.ui.collectDrawList())
      if (d.source == stick.gameObject().getComponent<Image>())
        drawn = std::fabs(d.rect.w - r.w) < 1e-3f;
    EXPECT_TRUE(drawn) << "drawn at the laid-out size";
    // Outside the TouchScale the canvas scale alone applies.
    EXPECT_NEAR(s.ui.rectOf(plain).w, 120 * Canvas().scaleFactor(c.window), 1e-3f);
  }
  s.ui.setDpi(5);  // no screen: refused
  EXPECT_EQ(s.ui.dpi(), 160);
}

// --- pointer events -------------------------------------------------------------

struct Clicks {
  std::vector<std::string> log;
  void watch(Button& b) {
    b.addClickListener([this, &b] { log.push_back(b.gameObject().name()); });
  }
};

TEST(UiPointer, ClickLandsOnTopMostShownWidget) {
  UiScene s;
  GameObject& root = s.canvas();
  Button& below = s.button("Below", root, {100, 100}, {200, 200});
  Button& above = s.button("Above", root, {150, 150}, {200, 200});  // later sibling draws on top
  Clicks clicks;
  clicks.watch(below);
  clicks.watch(above);

  s.tap(0, {200, 200});  // overlap
  s.tap(0, {120, 120});  // only Below
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"Above", "Below"}));

  clicks.log.clear();
  above.gameObject().setActive(false);
  s.tap(0, {200, 200});
  s.tap(0, {340, 340});  // only where the hidden one was
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"Below"})) << "hidden widgets take no events";

  // Hiding an ancestor hides the subtree.
  clicks.log.clear();
  GameObject& window = s.box("Window", root, {0, 0}, {1920, 1080});
  Button& inWindow = s.button("InWindow", window, {100, 100}, {50, 50});
  clicks.watch(inWindow);
  window.setActive(false);
  s.tap(0, {110, 110});
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"Below"}));
}

TEST(UiPointer, SortOrderRaycastTargetAndBlocking) {
  UiScene s;
  GameObject& high = s.canvas("High", 5);  // registered first, still drawn last
  GameObject& low = s.canvas("Low", 0);
  Button& lowButton = s.button("LowButton", low, {0, 0}, {400, 400});
  Button& highButton = s.button("HighButton", high, {0, 0}, {100, 100});
  Clicks clicks;
  clicks.watch(lowButton);
  clicks.watch(highButton);

  s.tap(0, {50, 50});
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"HighButton"}));

  // An image that ignores hits lets the pointer through to the button below.
  clicks.log.clear();
  GameObject& overlay = s.box("Overlay", high, {0, 0}, {400, 400});
  overlay.addComponent<Image>().raycastTarget = false;
  s.tap(0, {200, 200});
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"LowButton"}));

  // One that takes hits blocks it; a non-interactable button blocks too.
  clicks.log.clear();
  overlay.getComponent<Image>()->raycastTarget = true;
  s.tap(0, {200, 200});
  overlay.getComponent<Image>()->raycastTarget = false;
  highButton.setInteractable(false);
  s.tap(0, {50, 50});
  EXPECT_TRUE(clicks.log.empty());
}

TEST(UiPointer, ClickNeedsReleaseOnTheSameButtonAndFingersAreIndependent) {
  UiScene s;
  GameObject& root = s.canvas();
  Button& a = s.button("A", root, {0, 0}, {100, 100});
  Button& b = s.button("B", root, {200, 0}, {100, 100});
  Clicks clicks;
  clicks.watch(a);
  clicks.watch(b);

  s.ui.pointerDown(0, {50, 50});
  s.ui.pointerMove(0, {250, 50});
  s.ui.pointerUp(0, {250, 50});  // slid off A onto B
  EXPECT_TRUE(clicks.log.empty());
  EXPECT_FALSE(a.isPressed());

  // Two fingers at once: each press and release belongs to its own button.
  s.ui.pointerDown(1, {50, 50});
  s.ui.pointerDown(2, {250, 50});
  EXPECT_TRUE(a.isPressed());
  EXPECT_TRUE(b.isPressed());
  s.ui.pointerUp(2, {250, 50});
  EXPECT_TRUE(a.isPressed());
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"B"}));
  s.ui.pointerUp(1, {50, 50});
  EXPECT_EQ(clicks.log, (std::vector<std::string>{"B", "A"}));
}

// --- buttons ----------------------------------------------------------------------

TEST(UiButton, HoldButtonGetsPressAndReleaseThroughContentBindings) {
  UiScene s;
  GameObject& root = s.canvas();
  Target& player = s.scene->createObject("Player").addComponent<Target>();

  // Fields set as the scene loader sets them: before the creation call,
  // which a hidden object gets when it is first shown.
  GameObject& o = s.box("RunButton", root, {0, 0}, {100, 100});
  o.setActive(false);
  o.addComponent<Image>();
  Button& run = o.addComponent<Button>();
  run.onPressTargets = {&player.gameObject()};
  run.onPressOperations = {"Down"};
  run.onReleaseTargets = {&player.gameObject()};
  run.onReleaseOperations = {"Up"};
  o.setActive(true);

  s.ui.pointerDown(0, {50, 50});
  EXPECT_EQ(player.downs, 1);
  EXPECT_EQ(player.ups, 0);
  s.ui.pointerMove(0, {400, 400});  // still held while the finger wanders off
  EXPECT_EQ(player.ups, 0);
  s.ui.pointerUp(0, {400, 400});
  EXPECT_EQ(player.ups, 1) << "release comes even off the button";

  // Hidden while held (the HUD hides when the player hides): released once.
  s.ui.pointerDown(0, {50, 50});
  o.setActive(false);
  EXPECT_EQ(player.ups, 2);
  s.ui.pointerUp(0, {50, 50});
  EXPECT_EQ(player.ups, 2);
  EXPECT_EQ(player.downs, 2);
}

TEST(UiButton, ClickBindingsWithArgumentsAndListenerBookkeeping) {
  UiScene s;
  GameObject& root = s.canvas();
  Target& menu = s.scene->createObject("MainMenu").addComponent<Target>();
  Button& level5 = s.button("Level5", root, {0, 0}, {100, 100});
  level5.clickBindings().add(menu.gameObject(), "LoadLevel", 5);
  level5.clickBindings().add(menu, "Down");

  int fromCode = 0;
  level5.addClickListener([&] {
    ++fromCode;
    level5.removeAllClickListeners();  // removing from inside a listener is safe
  });
  s.tap(0, {10, 10});
  s.tap(0, {10, 10});
  EXPECT_EQ(menu.level, 5);
  EXPECT_EQ(menu.downs, 2) << "remove all leaves the content bindings";
  EXPECT_EQ(fromCode, 1);

  // A binding to a missing operation is reported and skipped.
  std::vector<std::string> errors;
  log::Listener listen([&](log::Level l, std::string_view line) {
    if (l == log::Level::Error) errors.emplace_back(line);
  });
  level5.clickBindings().add(menu.gameObject(), "NoSuchOp");
  level5.clickBindings().add(menu.gameObject(), "Up", 3);  // takes no integer
  EXPECT_EQ(level5.clickBindings().validate(level5.gameObject(), "onClick"), 2);
  errors.clear();
  level5.click();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Canvas/Level5"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("NoSuchOp"), std::string::npos) << errors[0];
  EXPECT_EQ(menu.ups, 0);
  EXPECT_EQ(menu.downs, 3);
}

TEST(UiButton, FirstChildMarksTheChoice) {
  UiScene s;
  GameObject& root = s.canvas();
  Button& b = s.button("Swipe", root, {0, 0}, {10, 10});
  GameObject& mark = s.scene->createObject("Mark", &b.gameObject().transform());
  s.scene->createObject("Label", &b.gameObject().transform());
  setFirstChildShown(b.gameObject(), false);
  EXPECT_FALSE(mark.activeSelf());
  EXPECT_FALSE(firstChildShown(b.gameObject()));
  setFirstChildShown(b.gameObject(), true);
  EXPECT_TRUE(mark.activeSelf());
  EXPECT_TRUE(firstChildShown(b.gameObject()));
}

// --- value widgets ------------------------------------------------------------------

TEST(UiSlider, NeverLeavesItsRange) {
  UiScene s;
  GameObject& root = s.canvas();
  GameObject& o = s.box("Sensitivity", root, {0, 0}, {400, 40});
  Slider& slider = o.addComponent<Slider>();
  std::vector<float> heard;
  slider.addValueChangedListener([&](float v) { heard.push_back(v); });

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"max 40", [&] { slider.setMaxValue(40); }},
      {"value 5", [&] { slider.setValue(5); }},
      {"above max", [&] { slider.setValue(100); }},
      {"below min", [&] { slider.setValue(-3); }},
      {"NaN", [&] { slider.setValue(nan); }},
      {"infinity", [&] { slider.setValue(inf); }},
      {"max below value", [&] { slider.setMaxValue(1); }},
      {"min above max", [&] { slider.setMinValue(2); }},
      {"whole numbers",
       [&] {
         slider.setMaxValue(10.5f);
         slider.setWholeNumbers(true);
         slider.setValue(10.4f);
       }},
      {"normalized 2", [&] { slider.setNormalizedValue(2); }},
      {"drag far left",
       [&] {
         s.ui.pointerDown(0, {1, 20});
         s.ui.pointerMove(0, {-500, 20});
         s.ui.pointerUp(0, {-500, 20});
       }},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_GE(slider.value(), slider.minValue()) << step.what;
    EXPECT_LE(slider.value(), slider.maxValue()) << step.what;
    EXPECT_FALSE(std::isnan(slider.value())) << step.what;
    EXPECT_GE(slider.normalizedValue(), 0.0f) << step.what;
    EXPECT_LE(slider.normalizedValue(), 1.0f) << step.what;
  }
  EXPECT_EQ(slider.value(), 2.0f) << "dragged to the minimum";
  EXPECT_EQ(heard.front(), 5.0f);
  EXPECT_EQ(heard[1], 40.0f);
}

TEST(UiSlider, DragSetsValueAlongTheTrackOnlyWhenInteractable) {
  UiScene s;
  GameObject& root = s.canvas();
  Slider& slider = s.box("Volume", root, {100, 0}, {400, 40}).addComponent<Slider>();
  s.ui.pointerDown(0, {200, 20});
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  s.ui.pointerMove(0, {400, 30});
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  s.ui.pointerUp(0, {400, 30});
  slider.interactable = false;
  s.ui.pointerDown(0, {500, 20});
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
}

// A thumb-sized slider: the whole row takes the finger, the track drawn in it
// is thinner and stays inside the row wherever it is put.
TEST(UiSlider, ThinTrackIsDrawnInsideARowThatTakesTouchesEverywhere) {
  UiScene s;
  GameObject& root = s.canvas();
  Slider& slider = s.box("Volume", root, {100, 0}, {400, 120}).addComponent<Slider>();
  slider.trackThickness = 20;
  slider.trackAt = 0.8f;
  slider.handleSize = 40;         // the track keeps half a handle from each end: 120 to 480
  s.ui.pointerDown(0, {210, 5});  // the label's part of the row, far above the track
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  s.ui.pointerMove(0, {110, 5});  // past the track's end: its minimum
  EXPECT_FLOAT_EQ(slider.value(), 0.0f);
  s.ui.pointerUp(0, {110, 5});
  auto track = [&] {
    for (const DrawItem& d : s.ui.collectDrawList())
      if (d.kind == DrawKind::Slider) return d.rect;
    return Rect{};
  };
  const Rect t = track();
  EXPECT_FLOAT_EQ(t.x, 120);
  EXPECT_FLOAT_EQ(t.w, 360);
  EXPECT_FLOAT_EQ(t.h, 20);
  EXPECT_FLOAT_EQ(t.y + t.h / 2, 96);
  slider.trackAt = 1;  // pushed against the edge, not past it
  EXPECT_FLOAT_EQ(track().y, 100);
  slider.trackThickness = 500;  // thicker than the row: the row itself
  EXPECT_FLOAT_EQ(track().h, 120);
}

TEST(UiToggleAndImage, ClickFlipsToggleAndFillStaysWithinZeroOne) {
  UiScene s;
  GameObject& root = s.canvas();
  Toggle& mute = s.box("Mute", root, {0, 0}, {50, 50}).addComponent<Toggle>();
  std::vector<bool> heard;
  mute.addValueChangedListener([&](bool on) { heard.push_back(on); });
  s.tap(0, {10, 10});
  s.tap(0, {10, 10});
  mute.interactable = false;
  s.tap(0, {10, 10});
  mute.setIsOn(false);  // no change, nothing heard
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  Image& bar = s.box("Progress", root, {0, 100}, {500, 20}).addComponent<Image>();
  for (float v : {0.5f, 1.7f, -0.2f, std::numeric_limits<float>::quiet_NaN()}) {
    bar.setFillAmount(v);
    EXPECT_GE(bar.fillAmount(), 0.0f);
    EXPECT_LE(bar.fillAmount(), 1.0f);
  }
  EXPECT_EQ(bar.fillAmount(), 0.0f);
}

// --- drawing ----------------------------------------------------------------------------

TEST(UiDrawList, ShownWidgetsInOrderThenLabelsForOneFrame) {
  UiScene s;
  s.ui.setWindowSize({1280, 720});  // scale 2/3
  GameObject& top = s.canvas("Top", 1);
  GameObject& hud = s.canvas("Hud", 0);
  Image& back = s.box("Back", hud, {0, 0}, {300, 300}).addComponent<Image>();
  back.sprite = "circle";
  back.cornerRadius = 30;
  Text& count = s.box("Count", hud, {0, 0}, {300, 60}).addComponent<Text>();
  count.text = "3";
  count.fontSize = 48;
  s.box("Hidden", hud, {0, 0}, {10, 10}).addComponent<Image>().gameObject().setActive(false);
  s.box("HitArea", hud, {0, 0}, {10, 10}).addComponent<Image>().color.a = 0;
  Button& pressed = s.button("Pressed", top, {0, 0}, {90, 90});
  s.ui.pointerDown(0, {10, 10});

  s.ui.label({0, 0, 1280, 14}, "16.7 ms (60 fps)", LabelStyle{Align::UpperLeft, 14, {1, 1, 1, 1}});
  const std::vector<DrawItem> items = s.ui.collectDrawList();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].source, &back);
  EXPECT_EQ(items[0].sprite, "circle");
  EXPECT_NEAR(items[0].cornerRadius, 20, 1e-3f);
  expectRect(items[0].rect, 0, 0, 200, 200);
  EXPECT_EQ(items[1].text, "3");
  EXPECT_NEAR(items[1].fontSize, 32, 1e-3f);
  EXPECT_EQ(items[2].source, pressed.gameObject().getComponent<Image>());
  EXPECT_EQ(items[2].color, pressed.pressedColor) << "a held button draws tinted";
  EXPECT_EQ(items[2].sortOrder, 1);
  EXPECT_EQ(items[3].kind, DrawKind::Label);
  EXPECT_EQ(items[3].text, "16.7 ms (60 fps)");

  s.engine.step(0.016f);  // labels belong to the frame that made them
  EXPECT_EQ(s.ui.collectDrawList().size(), 3u);
}

}  // namespace
}  // namespace nl
