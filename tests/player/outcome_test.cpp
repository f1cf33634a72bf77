// The level outcome: which action wins which level, progress that only
// rises, the win and game-over windows and their timing, the catch, and the
// scripted scenes of levels 3 and 13 in their scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level_ui/ui_controller.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/house/house_builder.h"
#include "platform/store/key_value_store.h"
#include "player/first_person_controller.h"
#include "player/level_outcome.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

struct OutcomeTest : ::testing::Test {
  Playthrough play;
  FirstPersonController* p = nullptr;
  LevelWidgets* ui = nullptr;

  void SetUp() override { RunValues::levelToLoad = 0; }

  /// Loads the content scene `name`, or `toml` as that scene, and settles the player.
  void start(const std::string& name, const std::string& toml = "") {
    if (!toml.empty()) play.addScene(name, toml);
    ASSERT_EQ(play.load(name), "");
    play.frames(10);
    p = play.player();
    ASSERT_NE(p, nullptr);
    ui = p->m_UiController;
    ASSERT_NE(ui, nullptr);
  }
  void startRoom(int level) { start(std::to_string(level), rooms::basicLevel()); }

  /// Puts the player (capsule centre) at (x, z) and lets the physics see it.
  void moveTo(float x, float z) {
    p->transform().setPosition(Vec3(x, 0.92f, z));
    play.frames(3);
  }
  Vec3 at(std::string_view path) const { return play.find(path)->transform().position(); }

  bool won() const { return p->m_LevelWon; }
  bool winShown() const { return ui->winWindow->activeSelf(); }
  bool gameOverShown() const { return ui->gameOverWindow->activeSelf(); }
  std::optional<int> completed() {
    if (!play.store().hasKey(prefs::kCompletedLevels.name)) return std::nullopt;
    return prefs::get(play.store(), prefs::kCompletedLevels);
  }
};

enum class Action { Lock, Deactivate, Activate, HomeWithLoot, HomeWithoutLoot };

void perform(FirstPersonController& p, Action a) {
  switch (a) {
    case Action::Lock:
      p.LockOpenedRule();
      break;
    case Action::Deactivate:
      p.DeactivatedRule();
      break;
    case Action::Activate:
      p.ActivatedRule();
      break;
    case Action::HomeWithLoot:
      p.m_HasLoot = true;
      p.HomeRule();
      break;
    case Action::HomeWithoutLoot:
      p.HomeRule();
      break;
  }
}

const char* name(Action a) {
  switch (a) {
    case Action::Lock:
      return "lock";
    case Action::Deactivate:
      return "deactivate";
    case Action::Activate:
      return "activate";
    case Action::HomeWithLoot:
      return "home with loot";
    case Action::HomeWithoutLoot:
      return "home without loot";
  }
  return "?";
}

// The thirteen levels as one table: the action that wins each, the scene
// before the win, and the delay of the win window; every other action of a
// level (home without the loot included) wins nothing, however long one waits.
TEST_F(OutcomeTest, LevelTableDecidesWhichActionWinsAndWhen) {
  struct Row {
    int level;
    Action wins;
    float sceneSeconds;  // 0: the win is at once
    float windowDelay;
  };
  const Row table[] = {
      {1, Action::Lock, 0, 5},           {2, Action::HomeWithLoot, 0, 5},
      {3, Action::Activate, 10, 5},      {4, Action::Lock, 0, 5},
      {5, Action::HomeWithLoot, 0, 5},   {6, Action::HomeWithLoot, 0, 5},
      {7, Action::HomeWithLoot, 0, 5},   {8, Action::HomeWithLoot, 0, 5},
      {9, Action::Deactivate, 0, 5},     {10, Action::Lock, 0, 10},
      {11, Action::Deactivate, 0, 5},    {12, Action::HomeWithLoot, 0, 5},
      {13, Action::HomeWithLoot, 10, 5},
  };
  const Action actions[] = {Action::Lock, Action::Deactivate, Action::Activate,
                            Action::HomeWithLoot, Action::HomeWithoutLoot};
  for (const Row& row : table) {
    for (Action a : actions) {
      SCOPED_TRACE(std::to_string(row.level) + ", " + name(a));
      play.store().deleteKey(prefs::kCompletedLevels.name);
      startRoom(row.level);
      perform(*p, a);
      if (a != row.wins) {
        play.seconds(16);
        EXPECT_FALSE(won());
        EXPECT_FALSE(winShown());
        EXPECT_EQ(completed(), std::nullopt);
        continue;
      }
      play.frames(1);
      if (row.sceneSeconds > 0) {
        EXPECT_FALSE(won()) << "the scene plays before the win";
        play.seconds(row.sceneSeconds - 0.2f);
        EXPECT_FALSE(won());
        play.seconds(0.4f);
      }
      EXPECT_TRUE(won());
      EXPECT_EQ(completed(), row.level);
      play.seconds(row.windowDelay - 0.4f);
      EXPECT_FALSE(winShown());
      play.seconds(0.4f);
      EXPECT_TRUE(winShown());
      EXPECT_FALSE(gameOverShown());
    }
  }
  // Outside the thirteen levels nothing wins.
  EXPECT_EQ(levelWinRule(0).task, WinTask::None);
  EXPECT_EQ(levelWinRule(14).task, WinTask::None);
}

TEST_F(OutcomeTest, ProgressOnlyRises) {
  struct Case {
    std::optional<int> stored;
    int level;
    int expected;
  };
  const Case cases[] = {{5, 6, 6}, {5, 3, 5}, {5, 5, 5}, {std::nullopt, 1, 1}, {12, 13, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : "none") + ", level " +
                 std::to_string(c.level));
    play.store().deleteKey(prefs::kCompletedLevels.name);
    if (c.stored) prefs::set(play.store(), prefs::kCompletedLevels, *c.stored);
    startRoom(c.level);
    p->WinGame();
    EXPECT_TRUE(won());
    EXPECT_EQ(completed(), c.expected);
  }
}

// A second win records again under the same rule and shows the same window.
TEST_F(OutcomeTest, WinningTwiceIsHarmless) {
  startRoom(6);
  p->WinGame();
  play.seconds(2);
  p->WinGame();
  play.seconds(3.2f);
  EXPECT_TRUE(winShown());
  play.seconds(2.5f);
  EXPECT_TRUE(winShown());
  EXPECT_EQ(completed(), 6);
}

// A bug report tells how a level ended: one info line for the win and one
// for the catch, with the level and the game time since it started.
TEST_F(OutcomeTest, OutcomeIsLoggedOnce) {
  std::vector<std::string> lines;
  log::Listener listen([&](log::Level level, std::string_view line) {
    if (level == log::Level::Info) lines.emplace_back(line);
  });
  startRoom(6);
  play.seconds(2);
  p->GameOver();
  p->GameOver();
  p->WinGame();
  p->WinGame();
  play.frames(1);
  const auto count = [&](std::string_view prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.starts_with(prefix); });
  };
  EXPECT_EQ(count("player caught in level 6 after 2."), 1);
  EXPECT_EQ(count("level 6 won after 2."), 1);
}

// The window is heard as it appears, not at level start; its next-level
// button goes on to the following level.
TEST_F(OutcomeTest, WinWindowStingsAndLeadsToTheNextLevel) {
  startRoom(6);
  auto* sting = ui->winWindow->getComponent<AudioSource>();
  ASSERT_NE(sting, nullptr);
  EXPECT_FALSE(sting->isPlaying());
  p->WinGame();
  play.seconds(5.1f);
  ASSERT_TRUE(winShown());
  EXPECT_TRUE(sting->isPlaying());
  EXPECT_TRUE(play.click("NextLevelButton"));
  play.frames(1);
  EXPECT_EQ(RunValues::levelToLoad, 7);
}

// Caught while carrying: frozen, the controls and the carried object vanish,
// the sting plays, and the game-over window follows 3.5 s later; the stored
// progress is untouched, and "try again" starts the level afresh.
TEST_F(OutcomeTest, CaughtWhileCarrying) {
  prefs::set(play.store(), prefs::kCompletedLevels, 4);
  startRoom(6);
  GameObject& crate = play.scene().createObject("Crate", p->m_HandPoint);
  p->m_PickedObject = &crate;
  p->m_IsHolding = true;
  const int oneShotsBefore = p->m_EffectsSource->oneShotCount();
  const Vec3 before = p->transform().position();

  p->GameOver();
  EXPECT_TRUE(p->m_IsCaught);
  EXPECT_FALSE(crate.activeSelf());
  for (GameObject* o : {ui->hudElement1, ui->hudElement2, ui->hudElement3, ui->hudElement4,
                        ui->hudElement5, ui->hudElement6, ui->hudElement7})
    EXPECT_FALSE(o->activeSelf()) << o->name();
  play.frames(1);
  EXPECT_EQ(p->m_EffectsSource->oneShotCount(), oneShotsBefore + 1) << "the caught sting";

  play.holdAxis("Vertical", 1);
  play.seconds(3.3f);
  EXPECT_FALSE(gameOverShown());
  EXPECT_LT(glm::length(p->transform().position() - before), 0.05f) << "a caught player stays";
  play.seconds(0.3f);
  EXPECT_TRUE(gameOverShown());
  EXPECT_FALSE(winShown());
  EXPECT_FALSE(won());
  EXPECT_EQ(completed(), 4);

  play.releaseAxes();
  EXPECT_TRUE(play.click("TryAgainButton"));
  play.frames(3);
  p = play.player();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->m_IsCaught);
  EXPECT_FALSE(p->m_UiController->gameOverWindow->activeSelf());
}

TEST_F(OutcomeTest, CatchWithNothingStoredStoresNothing) {
  startRoom(9);
  p->GameOver();
  play.seconds(4);
  EXPECT_TRUE(gameOverShown());
  EXPECT_EQ(completed(), std::nullopt);
}

// Level 3's horse scene, with the player placed by the firecracker and then
// at the stall (not walked there): the activate button lights it and the
// horse rears at once; 10 s later the win flag and the progress are set and
// the firecracker is gone; the window follows.
TEST_F(OutcomeTest, HorseSceneOfLevelThree) {
  start("3");
  GameObject* firecracker = p->m_ActivationObject;
  ASSERT_NE(firecracker, nullptr);
  EXPECT_FALSE(firecracker->activeSelf()) << "hidden at set-up";
  auto* horse = play.get<Animator>("Horse");
  ASSERT_NE(horse, nullptr);
  EXPECT_FALSE(horse->getBool("HorseFear"));

  const Vec3 item = at("ItemForActivate");
  moveTo(item.x, item.z - 0.3f);
  ASSERT_TRUE(p->m_HasActivationItem);
  const Vec3 zone = at("ActivateObj");
  moveTo(zone.x, zone.z);
  ASSERT_TRUE(play.click("ActivateButton"));
  EXPECT_TRUE(firecracker->activeSelf());
  EXPECT_TRUE(horse->getBool("HorseFear"));
  play.seconds(0.5f);
  EXPECT_TRUE(horse->isInState(0, "Rear")) << horse->currentStateName(0);
  play.seconds(9.3f);
  EXPECT_FALSE(won());
  EXPECT_TRUE(firecracker->activeSelf());
  play.seconds(0.3f);
  EXPECT_TRUE(won());
  EXPECT_FALSE(firecracker->activeSelf());
  EXPECT_EQ(completed(), 3);
  play.seconds(4.8f);
  EXPECT_FALSE(winShown());
  play.seconds(0.3f);
  EXPECT_TRUE(winShown());
}

// Level 13's ending, with the player placed at home, by the loot and at home
// again (not walked there): home without the loot does nothing; with it, the
// ending shows at once and the HUD clears but for hudElement7; the win flag
// and the progress follow 10 s later and the window 5 s after. The last
// level's next-level button leads to the main menu.
TEST_F(OutcomeTest, EndingOfTheLastLevel) {
  start("13");
  GameObject* ending = p->m_EndingObject;
  ASSERT_NE(ending, nullptr);
  EXPECT_FALSE(ending->activeSelf());

  const Vec3 home = at("Home");
  moveTo(home.x, home.z);
  EXPECT_FALSE(ending->activeSelf()) << "no loot, no ending";
  const Vec3 loot = at("Loot");
  moveTo(loot.x, loot.z - 0.6f);
  ASSERT_TRUE(p->m_HasLoot);
  moveTo(home.x, home.z);
  EXPECT_TRUE(ending->activeSelf());
  for (GameObject* o : {ui->hudElement1, ui->hudElement2, ui->hudElement3, ui->hudElement4,
                        ui->hudElement5, ui->hudElement6})
    EXPECT_FALSE(o->activeSelf()) << o->name();
  EXPECT_TRUE(ui->hudElement7->activeSelf());
  play.seconds(9.7f);
  EXPECT_FALSE(won());
  play.seconds(0.3f);
  EXPECT_TRUE(won());
  EXPECT_EQ(completed(), 13);
  play.seconds(4.8f);
  EXPECT_FALSE(winShown());
  play.seconds(0.3f);
  EXPECT_TRUE(winShown());

  RunValues::levelToLoad = 13;
  EXPECT_TRUE(play.click("NextLevelButton"));
  play.frames(1);
  EXPECT_EQ(RunValues::levelToLoad, 13) << "after the last level the menu follows";
}

// Level 10's lock, with the player placed by the desk and before the padlock
// (not walked there): the key opens the back-room padlock, which sets the win
// flag and the progress; the win window waits 10 s.
TEST_F(OutcomeTest, LockOfLevelTen) {
  start("10");
  const Vec3 key = at("Key");
  moveTo(key.x, key.z - 0.5f);
  ASSERT_TRUE(p->m_HasKey);
  const Vec3 lock = at("BackRoomDoor/Hinge/Lock");
  moveTo(lock.x, lock.z - 1.2f);
  play.lookAt(lock);
  play.frames(2);
  ASSERT_TRUE(play.click("OpenLockButton"));
  play.frames(1);
  EXPECT_TRUE(won());
  EXPECT_EQ(completed(), 10);
  play.seconds(9.8f);
  EXPECT_FALSE(winShown());
  play.seconds(0.3f);
  EXPECT_TRUE(winShown());
}

// A catch during a scene lets it play on, but the caught player has lost:
// neither scene's end records the level or shows the win window, which
// would stack over the game-over window.
TEST_F(OutcomeTest, CatchDuringASceneLosesTheLevel) {
  for (const auto& [level, action] :
       {std::pair{"3", Action::Activate}, std::pair{"13", Action::HomeWithLoot}}) {
    SCOPED_TRACE(level);
    start(level);
    perform(*p, action);
    play.seconds(2);
    p->GameOver();
    play.seconds(13.5f);
    EXPECT_FALSE(won());
    EXPECT_EQ(completed().value_or(0), 0);
    EXPECT_TRUE(gameOverShown());
    EXPECT_FALSE(winShown());
  }
}

// The window waits in game time: a paused game holds it.
TEST_F(OutcomeTest, PauseHoldsTheWinWindow) {
  startRoom(1);
  p->LockOpenedRule();
  play.seconds(4);
  play.engine().time().setTimeScale(0);
  play.seconds(3);
  EXPECT_FALSE(winShown());
  play.engine().time().setTimeScale(1);
  play.seconds(1.1f);
  EXPECT_TRUE(winShown());
}

}  // namespace
}  // namespace nl
