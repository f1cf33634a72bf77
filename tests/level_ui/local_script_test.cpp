#include <gtest/gtest.h>

#include <string>

#include "level_ui/local_script.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "prefs/prefs.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

// Two labels on a canvas, one of them hidden; each string names its index.
constexpr std::string_view kLabels = R"(
[[object]]
name = "Canvas"
  [[object.component]]
  type = "Canvas"
  [[object.children]]
  name = "Shown"
    [[object.children.component]]
    type = "Text"
    text = "as set in the scene"
    [[object.children.component]]
    type = "LocalScript"
    textLanguage0 = "zero"
    textLanguage2 = "two"
    textLanguage1 = "one"
    textLanguage3 = "three"
    textLanguage4 = "four"
    textLanguage5 = "five"
    textLanguage6 = "six"
    textLanguage7 = "seven"
    textLanguage8 = "eight"
    textLanguage9 = ""
  [[object.children]]
  name = "Later"
  active = false
    [[object.children.component]]
    type = "Text"
    [[object.children.component]]
    type = "LocalScript"
    textLanguage0 = "zero"
    textLanguage1 = "one"
    textLanguage2 = "two"
)";

struct LocalScriptTest : ::testing::Test {
  Playthrough play;
  LocalScriptTest() { play.addScene("Labels", kLabels); }
  std::string shown(std::string_view path) const { return play.get<Text>(path)->text; }
  void setLanguage(int i) { prefs::set(play.store(), prefs::kLanguage, i); }
};

// No stored language reads as 0; a change reaches a visible label within
// 3 s of game time (not at once: the label polls).
TEST_F(LocalScriptTest, FollowsTheStoredLanguageWithinThreeSeconds) {
  ASSERT_EQ(play.load("Labels"), "");
  EXPECT_EQ(shown("Canvas/Shown"), "zero") << "filled before the first frame";
  play.frames(1);
  setLanguage(2);
  play.frames(1);
  EXPECT_EQ(shown("Canvas/Shown"), "zero");
  play.seconds(3.0f);
  EXPECT_EQ(shown("Canvas/Shown"), "two");
  setLanguage(1);
  play.seconds(3.0f);
  EXPECT_EQ(shown("Canvas/Shown"), "one") << "by index name, not by declaration order";
  setLanguage(9);
  play.seconds(3.0f);
  EXPECT_EQ(shown("Canvas/Shown"), "") << "an empty string shows as empty";
}

// A label that appears shows the current language at once, even in a
// paused window where scheduled calls stand still.
TEST_F(LocalScriptTest, AppearingLabelShowsTheLanguageAtOnce) {
  ASSERT_EQ(play.load("Labels"), "");
  play.frames(1);
  setLanguage(1);
  play.engine().time().setTimeScale(0);
  GameObject* later = nullptr;  // hidden objects are not found by name
  for (Transform* t : play.find("Canvas")->transform().children())
    if (t->gameObject().name() == "Later") later = &t->gameObject();
  ASSERT_NE(later, nullptr);
  later->setActive(true);
  EXPECT_EQ(shown("Canvas/Later"), "one");
}

// A stored index outside 0..9 leaves every label as it was.
TEST_F(LocalScriptTest, UnknownLanguageLeavesTheText) {
  for (int bad : {10, -1}) {
    setLanguage(bad);
    ASSERT_EQ(play.load("Labels"), "");
    play.seconds(3.5f);
    EXPECT_EQ(shown("Canvas/Shown"), "as set in the scene") << bad;
  }
}

}  // namespace
}  // namespace nl
