// Sound captions, as a player who cannot hear sees them: the enemy's steps
// named with the side they come from, doors and the chase, only with the
// setting on; the options window's toggle turns them on and stores it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "enemy/enemy_control.h"
#include "level_ui/caption_script.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "player/break_glass_script.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

using rooms::vec;

/// The enemy at (x, z) facing `yaw`, patrolling the one point "Post" at (toX, toZ).
std::string enemyPatrolling(float x, float z, float yaw, float toX, float toZ) {
  return rooms::point("Post", toX, toZ) + rooms::enemy(x, z, yaw, "Post");
}

struct Captions : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play;
  FirstPersonController* p = nullptr;

  Captions() {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    RunValues::controlType = 0;
  }

  void start(const std::string& extra) {
    prefs::set(play.store(), prefs::kVolume, 1.0f);
    prefs::set(play.store(), prefs::kMusicVolume, 0.0f);  // captions do not need the sound on
    prefs::set(play.store(), prefs::kAdsRemoved, 1);      // no advert after closing the options
    play.addScene("4", std::string(rooms::kFloor) + std::string(rooms::kHud) + rooms::player(0, 0) +
                           extra + std::string(rooms::kNavSurface));
    ASSERT_EQ(play.load("4"), "");
    p = play.player();
    ASSERT_NE(p, nullptr);
    play.frames(2);  // the HUD sets itself up before the first clicks
  }

  /// Names of the caption lines on screen.
  std::set<std::string> shown() {
    std::set<std::string> names;
    GameObject* box = play.find("Captions");
    if (!box) return names;
    for (Transform* t : box->transform().children())
      if (t->gameObject().activeInHierarchy()) names.insert(t->gameObject().name());
    return names;
  }

  /// Taps the options window's captions toggle with a finger.
  void tapToggle() {
    GameObject* toggle = play.find("Canvas/OptionsWindow/CaptionsToggle");
    ASSERT_NE(toggle, nullptr) << "the options window is open";
    const Vec2 at = play.ui().rectOf(*toggle).center();
    play.input().onTouch(7, TouchPhase::Began, at);
    play.frames(1);
    play.input().onTouch(7, TouchPhase::Ended, at);
    play.frames(1);
  }
};

// The enemy walks past behind a wall 4 m ahead, from the left to the right.
// With captions on its steps are named on the left, then ahead, then on the
// right; with them off (the default) nothing is shown.
TEST_F(Captions, EnemyStepsAreNamedWithTheirSideOnlyWhenChosen) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "captions on" : "captions off (nothing stored)");
    if (on) prefs::set(play.store(), prefs::kCaptions, 1);
    ASSERT_NO_FATAL_FAILURE(
        start(rooms::box("Wall", 0, 1.5f, 2, 30, 3, 0.3f) + enemyPatrolling(-9, 4, 90, 9, 4)));
    auto* enemy = play.get<EnemyControl>("Enemy");
    ASSERT_NE(enemy, nullptr);
    std::set<std::string> seenLeft, seenAhead, seenRight, all;
    play.seconds(0.5f);
    while (enemy->transform().position().x < 7 && play.engine().time().time() < 20) {
      const float x = enemy->transform().position().x;
      const std::set<std::string> now = shown();
      all.insert(now.begin(), now.end());
      if (x < -5) seenLeft.insert(now.begin(), now.end());
      if (x > -0.8f && x < 0.8f) seenAhead.insert(now.begin(), now.end());
      if (x > 5) seenRight.insert(now.begin(), now.end());
      play.seconds(0.25f);
    }
    ASSERT_GT(enemy->transform().position().x, 7) << "the enemy walked past";
    ASSERT_FALSE(p->m_IsChased) << "the wall hid the player";
    if (!on) {
      EXPECT_TRUE(all.empty()) << "a caption with the setting off: " << *all.begin();
      EXPECT_FALSE(play.get<CaptionScript>("Captions")->captionsOn());
      continue;
    }
    EXPECT_EQ(seenLeft, std::set<std::string>{"FootstepsLeft"});
    EXPECT_EQ(seenAhead.count("FootstepsAhead"), 1u);
    EXPECT_EQ(seenRight, std::set<std::string>{"FootstepsRight"});
    Transform* line = play.find("Canvas")->transform().find("Captions/FootstepsRight/Label");
    ASSERT_NE(line, nullptr);
    auto* label = line->gameObject().getComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Footsteps, right");
  }
}

// The door's opening and shutting are named as the player works it, each
// with its own sound.
TEST_F(Captions, DoorsAreNamedOpeningAndShutting) {
  prefs::set(play.store(), prefs::kCaptions, 1);
  ASSERT_NO_FATAL_FAILURE(
      start("\n[[object]]\nprefab = \"door\"\nname = \"Door\"\nposition = " + vec(0, 0, 2) + "\n"));
  ASSERT_TRUE(play.click("DoorButton"));
  play.frames(2);
  EXPECT_EQ(shown(), std::set<std::string>{"DoorOpens"});
  ASSERT_TRUE(play.click("DoorButton"));  // before the leaf swings out of view
  play.frames(2);
  EXPECT_EQ(shown(), (std::set<std::string>{"DoorCloses", "DoorOpens"}))
      << "the shutting has its own sound";
  play.seconds(3);
  EXPECT_TRUE(shown().empty()) << "gone once the sounds are over";
}

// A ball thrown through a pane: the glass is named as it shatters.
TEST_F(Captions, BreakingGlassIsNamed) {
  prefs::set(play.store(), prefs::kCaptions, 1);
  ASSERT_NO_FATAL_FAILURE(
      start("\n[[object]]\nprefab = \"ball\"\nposition = " + vec(-0.9f, 0.12f, 0.4f) +
            "\n\n[[object]]\nprefab = \"glass_pane\"\nname = \"Pane\"\nposition = " +
            vec(-2.2f, 1.5f, 0.4f) + "\nrotation = [0, 90, 0]\n"));
  play.lookAt(play.find("Ball")->transform().position());
  play.frames(2);
  ASSERT_TRUE(play.click("PickButton"));
  play.lookAt(p->m_PlayerCamera->transform().position() + Vec3(-1, -0.05f, 0));
  play.frames(3);
  ASSERT_TRUE(play.press("DropButton"));
  play.frames(10);
  ASSERT_TRUE(play.release("DropButton"));
  auto* pane = play.get<BreakGlassScript>("Pane");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(shown().empty()) << "nothing to name before the glass breaks";
  ASSERT_TRUE(play.runUntil([&] { return pane->isBroken; }, 2)) << "the ball breaks the pane";
  play.frames(2);
  EXPECT_EQ(shown(), std::set<std::string>{"GlassBreaks"});
}

// Off by default; the options window's toggle turns them on, stores the
// choice at once, and a new level starts with it.
TEST_F(Captions, TheOptionsToggleTurnsThemOnAndIsStored) {
  ASSERT_NO_FATAL_FAILURE(start(""));
  ASSERT_TRUE(play.click("OptionsButton"));
  ASSERT_FALSE(play.get<Toggle>("Canvas/OptionsWindow/CaptionsToggle")->isOn()) << "off by default";
  ASSERT_NO_FATAL_FAILURE(tapToggle());
  EXPECT_TRUE(play.get<Toggle>("Canvas/OptionsWindow/CaptionsToggle")->isOn());
  EXPECT_TRUE(play.get<CaptionScript>("Canvas/Captions")->captionsOn());
  EXPECT_EQ(prefs::get(play.store(), prefs::kCaptions), 1) << "stored at once";
  ASSERT_TRUE(play.click("CloseOptionsButton"));

  ASSERT_EQ(play.load("4"), "");
  play.frames(2);
  EXPECT_TRUE(play.get<CaptionScript>("Canvas/Captions")->captionsOn());
  ASSERT_TRUE(play.click("OptionsButton"));
  play.frames(1);
  EXPECT_TRUE(play.get<Toggle>("Canvas/OptionsWindow/CaptionsToggle")->isOn())
      << "the stored choice comes back";
}

// Seen by the enemy with the music off: the chase is named, on one line
// that stays clear of every button of the HUD.
TEST_F(Captions, TheChaseIsNamedClearOfTheButtons) {
  prefs::set(play.store(), prefs::kCaptions, 1);
  ASSERT_NO_FATAL_FAILURE(start(enemyPatrolling(0, 8, 180, 0, 8)));
  ASSERT_TRUE(play.runUntil([&] { return p->m_IsChased; }, 3)) << "the enemy sees the player";
  play.frames(2);
  EXPECT_EQ(shown().count("ChaseMusic"), 1u);
  GameObject* box = play.find("Captions");
  ASSERT_NE(box, nullptr);
  const Rect area = play.ui().rectOf(*box);
  GameObject* canvas = play.find("Canvas");
  const std::vector<Button*> buttons = canvas->getComponentsInChildren<Button>(true);
  ASSERT_FALSE(buttons.empty());
  for (Button* b : buttons) {
    // Buttons inside the windows are drawn over the captions, not beside them.
    bool inWindow = false;
    for (const Transform* t = &b->transform(); t; t = t->parent())
      inWindow = inWindow || t->gameObject().name().find("Window") != std::string::npos;
    if (inWindow) continue;
    const Rect r = play.ui().rectOf(b->gameObject());
    const bool overlap =
        r.x < area.x + area.w && area.x < r.x + r.w && r.y < area.y + area.h && area.y < r.y + r.h;
    EXPECT_FALSE(overlap) << "captions cover " << b->gameObject().name();
  }
}

}  // namespace
}  // namespace nl
