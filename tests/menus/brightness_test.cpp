// The brightness setting as a player meets it: the same stored value in the
// main menu's options and in a level's, set there with the keys or a drag,
// kept between runs, and a stored value that is no brightness replaced by the
// default with a message. Both options windows still reach every control by
// arrow keys alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "level_ui/brightness_setting.h"
#include "menus_fixture.h"
#include "platform/core/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_window.h"
#include "prefs/prefs.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

struct BrightnessTest : MenusTest {
  /// The widgets of `w` that arrow keys should be able to mark.
  static std::set<const Component*> markable(UiWindow& w) {
    std::set<const Component*> out;
    for (const Button* b : w.gameObject().getComponentsInChildren<Button>())
      if (b->isInteractable()) out.insert(b);
    for (const Slider* s : w.gameObject().getComponentsInChildren<Slider>())
      if (s->isInteractable()) out.insert(s);
    for (const Toggle* t : w.gameObject().getComponentsInChildren<Toggle>())
      if (t->isInteractable()) out.insert(t);
    return out;
  }
  /// Wanders the window with arrow keys (left and right only off sliders,
  /// which they would move) and gives what was marked on the way.
  std::set<const Component*> wander(UiWindow& w) {
    std::mt19937 rng(5);
    std::set<const Component*> seen;
    for (int i = 0; i < 400; ++i) {
      seen.insert(w.marked());
      const bool onSlider = dynamic_cast<const Slider*>(w.marked()) != nullptr;
      static const char* const kAll[] = {"up", "down", "left", "right"};
      play.tapKey(kAll[rng() % (onSlider ? 2 : 4)]);
    }
    return seen;
  }
  /// Tab until `target` is marked; false if it never is. (The arrows'
  /// reach is what wander checks: the windows lay out in columns.)
  bool markByKeys(UiWindow& w, const Component* target) {
    for (int i = 0; i < 40 && w.marked() != target; ++i) play.tapKey("tab");
    return w.marked() == target;
  }
  void openLevel() {
    prefs::set(play.store(), prefs::kAdsRemoved, 1);  // no advert when the window closes
    play.addScene("4", rooms::basicLevel());
    open("4");
    play.frames(1);
  }
};

TEST_F(BrightnessTest, SetInEitherOptionsWindowAndKept) {
  startAds();
  open("MainMenu");
  auto* menu = play.get<BrightnessSetting>("MainMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(menu->brightness(), prefs::kDefaultBrightness) << "nothing stored yet";
  EXPECT_FALSE(play.store().hasKey(prefs::kBrightness.name)) << "the first run stores none";

  // The main menu: the slider by arrow keys, one step right.
  ASSERT_TRUE(play.click("MenuOptionsButton"));
  auto& window = *play.get<UiWindow>("Canvas/OptionsWindow");
  auto* slider = play.get<Slider>("Canvas/OptionsWindow/Panel/BrightnessSlider");
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), prefs::kDefaultBrightness);
  ASSERT_TRUE(markByKeys(window, slider));
  play.tapKey("right");
  const float step = (prefs::kMaxBrightness - prefs::kMinBrightness) / 20;
  EXPECT_NEAR(menu->brightness(), prefs::kDefaultBrightness + step, 1e-4f);
  EXPECT_NEAR(play.store().getFloat(prefs::kBrightness.name), menu->brightness(), 1e-6f);
  const float fromMenu = menu->brightness();
  ASSERT_TRUE(play.click("CloseMenuOptionsButton"));

  // A level starts with it; its own slider turns it down.
  ASSERT_NO_FATAL_FAILURE(openLevel());
  auto* level = play.get<BrightnessSetting>("Canvas/ScreenFeedback");
  ASSERT_NE(level, nullptr);
  EXPECT_FLOAT_EQ(level->brightness(), fromMenu);
  play.tapKey("escape");
  auto& levelWindow = *play.get<UiWindow>("Canvas/OptionsWindow");
  auto* levelSlider = play.get<Slider>("Canvas/OptionsWindow/BrightnessSlider");
  ASSERT_NE(levelSlider, nullptr);
  EXPECT_FLOAT_EQ(levelSlider->value(), fromMenu);
  ASSERT_TRUE(markByKeys(levelWindow, levelSlider));
  play.tapKey("left");
  play.tapKey("left");
  EXPECT_NEAR(level->brightness(), fromMenu - 2 * step, 1e-4f);
  levelSlider->setValue(5);  // a drag past the end stops at the end
  EXPECT_FLOAT_EQ(level->brightness(), prefs::kMaxBrightness);
  levelSlider->setValue(0.8f);
  play.tapKey("escape");

  // Back in the menu, and in a later run (the store read from its file).
  open("MainMenu");
  EXPECT_FLOAT_EQ(play.get<BrightnessSetting>("MainMenu")->brightness(), 0.8f);
  play.store().flush();
  KeyValueStore::Options withRules;
  withRules.rules = prefs::storeRules();
  KeyValueStore again(play.dataDir(), withRules);
  EXPECT_FLOAT_EQ(again.getFloat(prefs::kBrightness.name), 0.8f);
}

// A value that cannot be a brightness (written by something else during the
// run, or past the ends) gives the default, with one line naming the value.
TEST_F(BrightnessTest, StoredValueOutOfRangeFallsBackToTheDefault) {
  struct Case {
    float stored;
    float expected;
    bool message;
  } const cases[] = {
      {prefs::kMinBrightness, prefs::kMinBrightness, false},
      {prefs::kMaxBrightness, prefs::kMaxBrightness, false},
      {0, prefs::kDefaultBrightness, true},
      {9, prefs::kDefaultBrightness, true},
      {-1, prefs::kDefaultBrightness, true},
      {std::numeric_limits<float>::quiet_NaN(), prefs::kDefaultBrightness, true},
  };
  startAds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs::set(play.store(), prefs::kBrightness, c.stored);
    std::string said;
    {
      log::Listener listen([&](log::Level l, std::string_view line) {
        if (l == log::Level::Warn && line.find("Brightness") != std::string_view::npos) said = line;
      });
      open("MainMenu");
    }
    EXPECT_FLOAT_EQ(play.get<BrightnessSetting>("MainMenu")->brightness(), c.expected);
    EXPECT_FLOAT_EQ(play.get<BrightnessSetting>("MainMenu")->slider->value(), c.expected);
    EXPECT_EQ(!said.empty(), c.message) << said;
    if (c.message) {
      EXPECT_NE(said.find("using 1.3"), std::string::npos) << said;
    }
  }
}

// Arrow keys alone reach every control of both options windows.
TEST_F(BrightnessTest, ArrowKeysReachEveryOptionsControl) {
  startAds();
  open("MainMenu");
  ASSERT_TRUE(play.click("MenuOptionsButton"));
  {
    auto& w = *play.get<UiWindow>("Canvas/OptionsWindow");
    const auto all = markable(w);
    EXPECT_EQ(wander(w), all) << "main menu options";
  }
  ASSERT_TRUE(play.click("CloseMenuOptionsButton"));
  ASSERT_NO_FATAL_FAILURE(openLevel());
  play.tapKey("escape");
  auto& w = *play.get<UiWindow>("Canvas/OptionsWindow");
  const auto all = markable(w);
  EXPECT_GE(all.size(), 10u);
  EXPECT_EQ(wander(w), all) << "level options";
}

}  // namespace
}  // namespace nl
