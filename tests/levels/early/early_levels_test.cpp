// The houses of levels 2 to 7, played headless: each loads without a
// complaint, has the player, the HUD, the objects of its task, a minimap
// and an enemy whose patrol lies on the navmesh; an agent walks from
// the player's start to each task object; and each goal's zones and buttons
// do their part, with the player placed at each goal in turn and the enemy
// switched off. Placing proves the goals work, not that a house can be won.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "../level_fixture.h"
#include "enemy/enemy_components.h"
#include "enemy/enemy_control.h"
#include "enemy/minimap_camera_script.h"
#include "level_ui/ui_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/house/house_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

using namespace level_test;

enum class Task { HomeWithLoot, Lock, Activate };

struct House {
  int level;
  Task task;
  /// Locks the key opens, as paths of the scene (lock levels): each one
  /// alone completes the task.
  std::vector<std::string> locks = {};
  float sceneSeconds = 0;  ///< Scripted scene between the goal and the win (s).
};

void PrintTo(const House& h, std::ostream* os) {
  *os << "level " << h.level;
}

class EarlyHouse : public level_test::LevelFixture, public ::testing::WithParamInterface<House> {};

TEST_P(EarlyHouse, LoadsPatrolsAndGoalsDoTheirPart) {
  const House& house = GetParam();
  ASSERT_NO_FATAL_FAILURE(loadLevel(house.level));
  const Vec3 start = p->transform().position();

  // The enemy and its patrol, every point on the navmesh.
  NavMeshAgent* agent = nullptr;
  ASSERT_NO_FATAL_FAILURE(takeEnemyAgent(agent));

  // What the task needs is there and on the ground an agent walks: from the
  // player's start to each task object, and from the loot to "Home".
  std::vector<std::string> route;
  if (house.task == Task::HomeWithLoot) {
    route = {"Loot", "Home"};
  } else if (house.task == Task::Activate) {
    route = {"ItemForActivate", "ActivateObj"};
  } else {
    route = {"Key"};
    route.insert(route.end(), house.locks.begin(), house.locks.end());
  }
  for (const std::string& path : route) ASSERT_NE(play.find(path), nullptr) << path;
  ASSERT_TRUE(agent->warp(Vec3(start.x, floorUnder(start), start.z)));
  play.frames(2);
  std::map<std::string, Vec3> spots;
  for (const std::string& path : route) {
    const bool lock = path.find("Lock") != std::string::npos;
    const std::optional<Vec3> spot = standingSpot(lock ? beforeLock(path) : at(path));
    ASSERT_TRUE(spot.has_value()) << "no floor to stand on by " << path;
    spots[path] = *spot;
    EXPECT_TRUE(enemyWalksTo(*agent, *spot, 40))
        << "nothing walks to " << path << " at " << glm::to_string(*spot) << ": stopped at "
        << glm::to_string(agent->transform().position());
  }
  switchEnemyOff();  // the goals are checked apart from any catch

  // Each goal's zone and button, with the player placed there.
  if (house.task == Task::HomeWithLoot) {
    moveTo(start);
    moveTo(spots["Loot"]);
    ASSERT_TRUE(p->m_HasLoot);
    play.frames(30);
    EXPECT_FALSE(p->m_LevelWon);
    moveTo(at("Home"));
  } else if (house.task == Task::Activate) {
    moveTo(spots["ActivateObj"]);
    EXPECT_FALSE(p->m_UiController->activateButton->activeSelf()) << "not without the item";
    moveTo(spots["ItemForActivate"]);
    ASSERT_TRUE(p->m_HasActivationItem);
    moveTo(spots["ActivateObj"]);
    ASSERT_TRUE(play.click("ActivateButton"));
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
  play.seconds(4.8f);
  EXPECT_FALSE(p->m_UiController->winWindow->activeSelf());
  play.seconds(0.4f);
  EXPECT_TRUE(p->m_UiController->winWindow->activeSelf());
  EXPECT_EQ(problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Houses, EarlyHouse,
    ::testing::Values(
        House{2, Task::HomeWithLoot, {}},
        House{.level = 3, .task = Task::Activate, .sceneSeconds = 10},  // the horse's fright
        House{4, Task::Lock, {"CellarDoor/Hinge/Lock", "StudyDoor/Hinge/Lock"}},
        House{5, Task::HomeWithLoot, {}}, House{6, Task::HomeWithLoot, {}},
        House{7, Task::HomeWithLoot, {}}),
    [](const ::testing::TestParamInfo<House>& i) {
      return "Level" + std::to_string(i.param.level);
    });

}  // namespace
}  // namespace nl
