#include <gtest/gtest.h>

#include <string>

#include "menus/control_type_script.h"
#include "menus/menus_fixture.h"
#include "platform/core/time.h"
#include "platform/store/key_value_store.h"
#include "prefs/prefs.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

struct ControlTypeTest : MenusTest {
  ControlTypeScript* selector = nullptr;

  void startLevel(int stored) {
    if (stored >= 0) prefs::set(play.store(), prefs::kContrType, stored);
    play.addScene("Room", rooms::basicLevel());
    ASSERT_EQ(play.load("Room"), "");
    selector = play.any<ControlTypeScript>();
    ASSERT_NE(selector, nullptr);
  }
  bool swipeShown() const { return selector->swipeControls->activeSelf(); }
  bool joystickShown() const { return selector->joystickControls->activeSelf(); }
};

// The stored joystick scheme: marked and locked at once, published at once,
// its controls on screen only 2.2 s after the level starts.
TEST_F(ControlTypeTest, StoredJoystickSchemeAppliesAfterTwoSteps) {
  startLevel(1);
  play.frames(1);
  EXPECT_EQ(ControlTypeScript::controlType, 1);
  EXPECT_TRUE(marked(selector->joystickButton) && !selector->joystickButton->interactable);
  EXPECT_TRUE(!marked(selector->swipeButton) && selector->swipeButton->interactable);
  play.seconds(1.0f);
  EXPECT_TRUE(swipeShown() && !joystickShown()) << "as the scene made it for 1.1 s";
  play.seconds(0.3f);
  EXPECT_TRUE(!swipeShown() && !joystickShown());
  play.seconds(0.8f);
  EXPECT_TRUE(!swipeShown() && !joystickShown()) << "not before 2.2 s";
  play.seconds(0.2f);
  EXPECT_TRUE(!swipeShown() && joystickShown());
}

// No stored scheme is swipe. A switch made while paused takes effect in the
// store, the marks and controlType at once, and on screen only once play
// goes on, stored as "ContrType".
TEST_F(ControlTypeTest, SwitchWhilePausedWaitsForPlay) {
  startLevel(-1);
  play.seconds(2.5f);
  EXPECT_EQ(ControlTypeScript::controlType, 0);
  EXPECT_TRUE(swipeShown() && !joystickShown());
  EXPECT_TRUE(marked(selector->swipeButton));

  ASSERT_TRUE(play.click("OptionsButton"));
  ASSERT_EQ(play.engine().time().timeScale(), 0);
  ASSERT_TRUE(play.click("JoystickButton"));
  EXPECT_EQ(play.store().getInt("ContrType"), 1);
  EXPECT_EQ(ControlTypeScript::controlType, 1);
  EXPECT_TRUE(marked(selector->joystickButton) && !selector->joystickButton->interactable);
  EXPECT_FALSE(marked(selector->swipeButton));
  play.seconds(5);
  EXPECT_TRUE(swipeShown() && !joystickShown()) << "paused: nothing moves";

  ASSERT_TRUE(play.click("CloseOptionsButton"));
  play.seconds(1.2f);
  EXPECT_TRUE(!swipeShown() && !joystickShown());
  play.seconds(1.1f);
  EXPECT_TRUE(!swipeShown() && joystickShown());
}

// Quick alternate presses overlap their runs; the set of the last choice
// is what stays on screen.
TEST_F(ControlTypeTest, LastOfQuickPressesWins) {
  startLevel(0);
  play.seconds(2.5f);
  ASSERT_TRUE(play.click("OptionsButton"));
  ASSERT_TRUE(play.click("JoystickButton"));
  ASSERT_TRUE(play.click("SwipeButton"));
  ASSERT_TRUE(play.click("JoystickButton"));
  ASSERT_TRUE(play.click("CloseOptionsButton"));
  play.seconds(3);
  EXPECT_TRUE(!swipeShown() && joystickShown());
  EXPECT_EQ(ControlTypeScript::controlType, 1);
}

// A stored value the game never writes: nothing marked, controlType kept,
// and after 2.2 s neither control set on screen.
TEST_F(ControlTypeTest, UnknownStoredSchemeShowsNeitherSet) {
  ControlTypeScript::controlType = 1;
  startLevel(5);
  play.seconds(2.5f);
  EXPECT_EQ(ControlTypeScript::controlType, 1);
  EXPECT_FALSE(marked(selector->swipeButton) || marked(selector->joystickButton));
  EXPECT_TRUE(!swipeShown() && !joystickShown());
}

}  // namespace
}  // namespace nl
