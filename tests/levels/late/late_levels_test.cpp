// The houses of levels 8 to 13, played headless: each loads without a
// complaint; the player, the HUD, the floor volumes and the objects of the
// task are there, with the minimap; the enemy's patrol lies on the navmesh
// and it patrols; an agent walks from the
// player's start to every task object; stairs carry the player up; and each
// goal's zones and buttons do their part, with the player placed at each
// goal in turn and the enemy switched off. Placing proves the goals work,
// not that a house can be won.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../level_fixture.h"
#include "enemy/cur_floor_script.h"
#include "enemy/enemy_components.h"
#include "enemy/enemy_control.h"
#include "level_ui/ui_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/house/house_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

using namespace level_test;

enum class Task { HomeWithLoot, Deactivate, Lock };

struct Flight {
  Vec3 bottom;  ///< On the lower floor, a step before the first stair (m).
  Vec3 top;     ///< On the upper floor, past the last stair (m).
};

struct House {
  int level;
  Task task;
  int storeys;
  /// What the deactivate button switches off (deactivate levels).
  std::string deactivationTarget = {};
  std::optional<Flight> stairs = {};
  /// A phrase of the level's own task text, as the tasks window shows it.
  std::string taskPhrase = {};
  /// Locks the key opens, as paths of the scene (lock levels): each one
  /// alone completes the task.
  std::vector<std::string> locks = {};
  float sceneSeconds = 0;  ///< Scripted scene between the goal and the win (s).
  float windowDelay = 5;   ///< From the win to the win window (s).
};

void PrintTo(const House& h, std::ostream* os) {
  *os << "level " << h.level;
}

class LateHouse : public level_test::LevelFixture, public ::testing::WithParamInterface<House> {};

TEST_P(LateHouse, LoadsPatrolsAndGoalsDoTheirPart) {
  const House& house = GetParam();
  ASSERT_NO_FATAL_FAILURE(loadLevel(house.level));
  EXPECT_EQ(p->m_LevelNumber, house.level);
  ASSERT_TRUE(p->m_Capsule->isGrounded()) << "the player starts on a floor";
  EXPECT_FALSE(p->m_IsCaught || p->m_IsChased) << "the enemy starts out of sight";
  const Vec3 start = p->transform().position();

  // The tasks window tells this level's task, in the stored language.
  ASSERT_FALSE(house.taskPhrase.empty()) << "the house tells its own task";
  ASSERT_TRUE(play.click("TasksButton"));
  play.frames(2);
  const GameObject* body = play.find("Canvas/TasksWindow/Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->getComponent<Text>()->text.find(house.taskPhrase), std::string::npos)
      << body->getComponent<Text>()->text;
  ASSERT_TRUE(play.click("CloseTasksButton"));
  play.frames(1);

  // One floor volume per storey, numbered from 1.
  for (int n = 1; n <= house.storeys; ++n) {
    const std::string name = "Storey" + std::to_string(n);
    auto* volume = play.get<CurFloorScript>(name);
    ASSERT_NE(volume, nullptr) << name;
    EXPECT_EQ(volume->floorNumber, n);
  }

  // The enemy and its patrol, every point on the navmesh; it walks it.
  NavMeshAgent* agent = nullptr;
  ASSERT_NO_FATAL_FAILURE(takeEnemyAgent(agent));

  // What the task needs is there, and an agent walks from the player's
  // start to each piece of it in turn.
  std::vector<std::string> route;
  if (house.task == Task::HomeWithLoot) {
    route = {"Loot", "Home"};
  } else if (house.task == Task::Deactivate) {
    route = {"ItemForDisactivate", "DisActivateObj"};
  } else {
    route = {"Key"};
    route.insert(route.end(), house.locks.begin(), house.locks.end());
  }
  for (const std::string& path : route) ASSERT_NE(play.find(path), nullptr) << path;
  GameObject* target = nullptr;
  if (house.task == Task::Deactivate) {
    target = play.find(house.deactivationTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(p->m_DeactivationTarget, target);
  }
  ASSERT_TRUE(agent->warp(Vec3(start.x, floorUnder(start), start.z)));
  play.frames(2);
  std::map<std::string, Vec3> spots;
  for (const std::string& path : route) {
    const bool lock = path.find("Lock") != std::string::npos;
    const std::optional<Vec3> spot = standingSpot(lock ? beforeLock(path) : at(path));
    ASSERT_TRUE(spot.has_value()) << "no floor to stand on by " << path;
    spots[path] = *spot;
    EXPECT_TRUE(enemyWalksTo(*agent, *spot, 60)) << "nothing walks to " << path;
  }
  switchEnemyOff();  // the rest is checked apart from any catch

  // The player's own feet take the stairs.
  if (house.stairs) {
    moveTo(house.stairs->bottom);
    play.lookAt(house.stairs->top + Vec3(0, 1.6f, 0));
    play.holdAxis("Vertical", 1);
    EXPECT_TRUE(play.runUntil(
        [&] { return p->transform().position().y > house.stairs->top.y + kPlayerCentre - 0.1f; },
        8))
        << "the player climbs to the upper floor";
    play.releaseAxes();
  }

  // Each goal's zone and button, with the player placed there.
  moveTo(start);
  if (house.task == Task::HomeWithLoot) {
    moveTo(at("Home"));
    EXPECT_FALSE(p->m_LevelWon) << "home without the loot completes nothing";
    moveTo(spots["Loot"]);
    ASSERT_TRUE(p->m_HasLoot);
    play.frames(30);
    EXPECT_FALSE(p->m_LevelWon);
    moveTo(at("Home"));
  } else if (house.task == Task::Deactivate) {
    moveTo(spots["DisActivateObj"]);
    EXPECT_FALSE(p->m_UiController->disActivateButton->activeSelf()) << "not without the item";
    moveTo(spots["ItemForDisactivate"]);
    ASSERT_TRUE(p->m_HasDeactivationItem);
    moveTo(spots["DisActivateObj"]);
    ASSERT_TRUE(play.click("DisActivateButton"));
    EXPECT_FALSE(target->activeSelf()) << "switched off";
  } else {
    // Each lock from a fresh load, so a task one lock completed cannot
    // stand in for the next.
    for (const std::string& lockPath : house.locks) {
      SCOPED_TRACE(lockPath);
      play.store().deleteKey(prefs::kCompletedLevels.name);
      ASSERT_NO_FATAL_FAILURE(loadLevel(house.level));
      switchEnemyOff();
      ASSERT_NO_FATAL_FAILURE(openLock(spots["Key"], lockPath, spots[lockPath]));
      EXPECT_TRUE(p->m_LevelWon) << "this lock alone completes the task";
      EXPECT_EQ(completed(), house.level);
    }
  }
  play.frames(1);
  if (house.sceneSeconds > 0) {
    EXPECT_FALSE(p->m_LevelWon) << "the scene plays first";
    play.seconds(house.sceneSeconds - 0.2f);
    EXPECT_FALSE(p->m_LevelWon);
    play.runUntil([&] { return p->m_LevelWon; }, 0.4f);
  }
  EXPECT_TRUE(p->m_LevelWon);
  EXPECT_EQ(completed(), house.level);
  play.seconds(house.windowDelay - 0.2f);
  EXPECT_FALSE(p->m_UiController->winWindow->activeSelf());
  play.seconds(0.4f);
  EXPECT_TRUE(p->m_UiController->winWindow->activeSelf());
  EXPECT_EQ(problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Houses, LateHouse,
    ::testing::Values(
        House{8, Task::HomeWithLoot, 1, {}, std::nullopt, "gold watches"},
        House{9, Task::Deactivate, 1, "Alarm", std::nullopt, "cut the alarm"},
        House{.level = 10,
              .task = Task::Lock,
              .storeys = 1,
              .taskPhrase = "strongroom",
              .locks = {"BackRoomDoor/Hinge/Lock"},
              .windowDelay = 10},
        House{11, Task::Deactivate, 2, "Floodlights", Flight{{1.5f, 0, 0.9f}, {1.5f, 3, 7.6f}},
              "floodlights"},
        House{12, Task::HomeWithLoot, 2, {}, Flight{{0.9f, 0, 5.5f}, {7.5f, 3, 5.5f}}, "jewellery"},
        House{.level = 13,
              .task = Task::HomeWithLoot,
              .storeys = 1,
              .taskPhrase = "banknotes",
              .sceneSeconds = 10}),  // the ending
    [](const ::testing::TestParamInfo<House>& i) {
      return "Level" + std::to_string(i.param.level);
    });

}  // namespace
}  // namespace nl
