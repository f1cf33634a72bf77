// The game holds landscape: a portrait window gets the kept notice, in the
// stored language, above the level's HUD, and nothing under it moves the
// player; turning the window back gives the level its input again.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

constexpr Vec2 kPortrait{720, 1280};
constexpr Vec2 kLandscape{1600, 720};

Playthrough::Options phone(Vec2 window) {
  Playthrough::Options o;
  o.window = window;
  o.keptPrefabs = {"orientation_notice"};
  return o;
}

struct OrientationNoticeTest : ::testing::Test {
  Playthrough play;
  explicit OrientationNoticeTest(Vec2 window = kPortrait) : play(phone(window)) {}

  void start() {
    play.addScene("7", rooms::basicLevel());
    ASSERT_EQ(play.load("7"), "");
    play.frames(2);
    ASSERT_NE(play.player(), nullptr);
  }
  GameObject* notice() { return play.engine().scenes().find("OrientationNotice/Notice"); }
  float playerZ() { return play.player()->transform().position().z; }
  void turn(Vec2 window) {
    play.ui().setWindowSize(window);
    play.frames(1);
  }
};

TEST_F(OrientationNoticeTest, PortraitShowsTheNoticeInTheStoredLanguageAndTakesTheInput) {
  play.store().setInt(prefs::kLanguage.name, 1);
  start();
  ASSERT_NE(notice(), nullptr);
  const Text* message =
      play.engine().scenes().find("OrientationNotice/Notice/Message")->getComponent<Text>();
  EXPECT_EQ(message->text, "Поверните устройство горизонтально");
  EXPECT_EQ(play.ui().topWindow(), notice()->getComponent<UiWindow>());
  // The middle of the window, where the HUD has its pick and door buttons,
  // belongs to the notice.
  const Graphic* hit = play.ui().hitTest(kPortrait * 0.5f);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(notice()->getComponent<UiWindow>()->contains(hit->gameObject()));

  const float z0 = playerZ();
  play.keyDown("w");
  play.seconds(1);
  EXPECT_NEAR(playerZ(), z0, 1e-3f) << "the player walked under the notice";

  turn(kLandscape);
  EXPECT_EQ(notice(), nullptr);
  EXPECT_EQ(play.ui().topWindow(), nullptr);
  play.seconds(1);
  EXPECT_GT(playerZ(), z0 + 0.5f) << "the held key did not walk once the window was wide";

  // Back and forth on the same run: the notice comes and goes each time.
  turn(kPortrait);
  EXPECT_NE(notice(), nullptr);
  turn(kLandscape);
  EXPECT_EQ(notice(), nullptr);
}

struct OrientationNoticeTurnTest : OrientationNoticeTest {
  OrientationNoticeTurnTest() : OrientationNoticeTest(kLandscape) {}
};

TEST_F(OrientationNoticeTurnTest, TurningToPortraitLetsGoOfTheFingerOnTheJoystick) {
  start();
  EXPECT_EQ(notice(), nullptr);
  GameObject* stick = play.find("Canvas/MoveJoystick");
  ASSERT_NE(stick, nullptr);
  const Rect r = play.ui().rectOf(*stick);
  const Vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
  // The joystick's up is the window's up: a smaller y.
  play.input().onTouch(7, TouchPhase::Began, centre);
  play.frames(1);
  play.input().onTouch(7, TouchPhase::Moved, centre - Vec2(0, r.h * 0.4f));
  play.seconds(0.5f);
  const float walked = playerZ();
  ASSERT_GT(walked, 0.3f) << "the joystick did not walk the player";

  turn(Vec2(kLandscape.y, kLandscape.x));
  ASSERT_NE(notice(), nullptr);
  play.seconds(0.5f);
  const float stopped = playerZ();
  EXPECT_LT(stopped - walked, 0.3f) << "the finger went on steering under the notice";

  // Wide again with the same finger still down: the press ended with the
  // turn, so the player stays until a new touch.
  turn(kLandscape);
  play.input().onTouch(7, TouchPhase::Moved, centre - Vec2(0, r.h * 0.45f));
  play.seconds(0.5f);
  EXPECT_NEAR(playerZ(), stopped, 0.05f);
}

}  // namespace
}  // namespace nl
