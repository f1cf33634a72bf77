// The houses of levels 2, 4 to 7 and 10, played headless: each loads without a
// complaint, has the player, the HUD, an enemy whose patrol lies on the
// navmesh and the objects of its task, an enemy that walks from the player's
// start to each task object, and a win through the real zones and buttons.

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
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

using namespace level_test;

enum class Task { HomeWithLoot, Lock };

struct House {
  int level;
  Task task;
  /// Locks the key opens, as paths of the scene (lock levels): the first wins.
  std::vector<std::string> locks;
  float windowDelay = 5;  ///< From the win to the win window (s).
};

void PrintTo(const House& h, std::ostream* os) {
  *os << "level " << h.level;
}

class EarlyHouse : public level_test::LevelFixture, public ::testing::WithParamInterface<House> {};

TEST_P(EarlyHouse, LoadsPatrolsAndIsWon) {
  const House& house = GetParam();
  const std::string scene = std::to_string(house.level);
  ASSERT_EQ(play.load(scene), "");
  ASSERT_TRUE(nav.hasMesh());
  play.frames(10);
  p = play.player();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(play.find("Canvas"), nullptr);
  ASSERT_NE(p->m_UiController, nullptr) << "the player's set-up failed";
  ASSERT_NE(play.find("Minimap"), nullptr);
  const Vec3 start = p->transform().position();

  // The enemy and its patrol, every point on the navmesh.
  auto* enemy = play.get<EnemyControl>("Enemy");
  ASSERT_NE(enemy, nullptr);
  auto* agent = enemy->gameObject().getComponent<NavMeshAgent>();
  ASSERT_TRUE(agent && agent->isOnNavMesh());
  ASSERT_GE(enemy->waypoints.size(), 3u);
  ASSERT_LE(enemy->waypoints.size(), 5u);
  for (const GameObject* w : enemy->waypoints) {
    ASSERT_NE(w, nullptr);
    const Vec3 wp = w->transform().position();
    const auto onMesh = nav.samplePosition(wp - Vec3(0, kEnemyCentre, 0), 0.3f);
    EXPECT_TRUE(onMesh.has_value()) << w->name() << " is off the navmesh";
  }
  p->m_GhostMode = true;  // the patrol goes on undisturbed while the test looks
  const Vec3 enemyFrom = enemy->transform().position();
  play.seconds(8);  // past the longest pause at a patrol point
  EXPECT_GT(glm::distance(enemy->transform().position(), enemyFrom), 1.0f) << "it patrols";

  // What the task needs is there and on the ground the enemy walks: from the
  // player's start to each task object, and from the loot to "Home".
  std::vector<std::string> route;
  if (house.task == Task::HomeWithLoot) {
    route = {"Loot", "Home"};
  } else {
    route = {"Key"};
    route.insert(route.end(), house.locks.begin(), house.locks.end());
  }
  for (const std::string& path : route) ASSERT_NE(play.find(path), nullptr) << path;
  enemy->setEnabled(false);
  ASSERT_TRUE(agent->warp(Vec3(start.x, floorUnder(start), start.z)));
  play.frames(2);
  std::map<std::string, Vec3> spots;
  for (const std::string& path : route) {
    Vec3 target = at(path);
    if (path.find("Lock") != std::string::npos)  // before the door, on the lock's side
      target = target + play.find(path)->transform().forward() * 1.2f;
    const std::optional<Vec3> spot = standingSpot(target);
    ASSERT_TRUE(spot.has_value()) << "no floor to stand on by " << path;
    spots[path] = *spot;
    EXPECT_TRUE(enemyWalksTo(*agent, *spot, 40))
        << "nothing walks to " << path << " at " << glm::to_string(*spot) << ": stopped at "
        << glm::to_string(agent->transform().position());
  }
  enemy->gameObject().setActive(false);  // the win is checked apart from any catch

  // The win, through the zones and the buttons.
  moveTo(start);
  if (house.task == Task::HomeWithLoot) {
    moveTo(spots["Loot"]);
    ASSERT_TRUE(p->m_HasLoot);
    play.frames(30);
    EXPECT_FALSE(p->m_LevelWon);
    moveTo(at("Home"));
  } else {
    moveTo(spots["Key"]);
    ASSERT_TRUE(p->m_HasKey);
    for (const std::string& lockPath : house.locks) {
      SCOPED_TRACE(lockPath);
      GameObject* lock = play.find(lockPath);
      ASSERT_NE(lock, nullptr);
      auto* door =
          lock->transform().parent()->parent()->gameObject().getComponent<DoorContrScript>();
      ASSERT_NE(door, nullptr);
      EXPECT_FALSE(door->isUsable);
      const Vec3 lockAt = lock->transform().position();
      moveTo(spots[lockPath]);
      play.lookAt(lockAt);
      play.frames(2);
      ASSERT_TRUE(play.click("OpenLockButton"));
      play.frames(1);
      EXPECT_TRUE(door->isUsable) << "one key opens every lock";
      EXPECT_TRUE(p->m_LevelWon) << "any lock wins";
    }
  }
  play.frames(1);
  EXPECT_TRUE(p->m_LevelWon);
  EXPECT_EQ(completed(), house.level);
  play.seconds(house.windowDelay - 0.2f);
  EXPECT_FALSE(p->m_UiController->winWindow->activeSelf());
  play.seconds(0.4f);
  EXPECT_TRUE(p->m_UiController->winWindow->activeSelf());
  EXPECT_EQ(problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Houses, EarlyHouse,
    ::testing::Values(House{2, Task::HomeWithLoot, {}},
                      House{4, Task::Lock, {"CellarDoor/Hinge/Lock", "StudyDoor/Hinge/Lock"}},
                      House{5, Task::HomeWithLoot, {}}, House{6, Task::HomeWithLoot, {}},
                      House{7, Task::HomeWithLoot, {}},
                      House{10, Task::Lock, {"BackRoomDoor/Hinge/Lock"}, 10}),
    [](const ::testing::TestParamInfo<House>& i) {
      return "Level" + std::to_string(i.param.level);
    });

}  // namespace
}  // namespace nl
