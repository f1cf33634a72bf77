// The houses of levels 3, 8, 9, 11, 12 and 13, played headless: each loads without
// a complaint; the player, the HUD, the minimap, the floor volumes and the
// objects of the task are there; the enemy's patrol lies on the navmesh and
// it patrols; the enemy's agent walks from the player's start to every task
// object (so nothing the task needs is walled off); stairs carry the player
// up; and the level is won through the real zones and buttons, after the
// horse's scene in level 3 and the ending in level 13.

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

enum class Task { HomeWithLoot, Deactivate, Activate };

struct Flight {
  Vec3 bottom;  ///< On the lower floor, a step before the first stair (m).
  Vec3 top;     ///< On the upper floor, past the last stair (m).
};

struct House {
  int level;
  Task task;
  int storeys;
  /// What the deactivate button switches off (deactivate levels).
  std::string deactivationTarget;
  std::optional<Flight> stairs;
  /// A phrase of the level's own task text, as the tasks window shows it.
  std::string taskPhrase;
  /// Length of the scene that plays between the task and the win (s).
  float sceneSeconds = 0;
};

void PrintTo(const House& h, std::ostream* os) {
  *os << "level " << h.level;
}

class LateHouse : public level_test::LevelFixture, public ::testing::WithParamInterface<House> {};

TEST_P(LateHouse, LoadsPatrolsAndIsWon) {
  const House& house = GetParam();
  ASSERT_EQ(play.load(std::to_string(house.level)), "");
  ASSERT_TRUE(nav.hasMesh());
  play.frames(10);
  p = play.player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_LevelNumber, house.level);
  ASSERT_NE(play.find("Canvas"), nullptr);
  ASSERT_NE(p->m_UiController, nullptr) << "the player's set-up failed";
  ASSERT_NE(play.find("Minimap"), nullptr);
  ASSERT_TRUE(p->m_Capsule->isGrounded()) << "the player starts on a floor";
  EXPECT_FALSE(p->m_IsCaught || p->m_IsChased) << "the enemy starts out of sight";
  const Vec3 start = p->transform().position();

  // The tasks window tells this level's task, in the stored language.
  ASSERT_TRUE(play.click("TasksButton"));
  play.frames(2);
  const GameObject* body = play.find("Canvas/TasksWindow/Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->getComponent<Text>()->text.find(house.taskPhrase), std::string::npos)
      << body->getComponent<Text>()->text;
  ASSERT_TRUE(play.click("CloseTasksButton"));
  play.frames(1);

  // One floor volume per storey, numbered from 1.
  std::vector<int> floors;
  for (int n = 1; n <= house.storeys; ++n) {
    const std::string name = "Storey" + std::to_string(n);
    auto* volume = play.get<CurFloorScript>(name);
    ASSERT_NE(volume, nullptr) << name;
    EXPECT_EQ(volume->floorNumber, n);
  }

  // The enemy and its patrol, every point on the navmesh; it walks it.
  auto* enemy = play.get<EnemyControl>("Enemy");
  ASSERT_NE(enemy, nullptr);
  auto* agent = enemy->gameObject().getComponent<NavMeshAgent>();
  ASSERT_TRUE(agent && agent->isOnNavMesh());
  ASSERT_GE(enemy->waypoints.size(), 3u);
  ASSERT_LE(enemy->waypoints.size(), 5u);
  for (const GameObject* w : enemy->waypoints) {
    ASSERT_NE(w, nullptr);
    const auto onMesh =
        nav.samplePosition(w->transform().position() - Vec3(0, kEnemyCentre, 0), 0.3f);
    EXPECT_TRUE(onMesh.has_value()) << w->name() << " is off the navmesh";
  }
  p->m_GhostMode = true;  // the patrol goes on undisturbed while the test looks
  const Vec3 enemyFrom = enemy->transform().position();
  play.seconds(8);  // the longest pause at a patrol point, then on
  EXPECT_GT(glm::distance(enemy->transform().position(), enemyFrom), 1.0f) << "it patrols";

  // What the task needs is there, and the enemy's agent walks from the
  // player's start to each piece of it in turn.
  std::vector<std::string> route;
  switch (house.task) {
    case Task::HomeWithLoot:
      route = {"Loot", "Home"};
      break;
    case Task::Deactivate:
      route = {"ItemForDisactivate", "DisActivateObj"};
      break;
    case Task::Activate:
      route = {"ItemForActivate", "ActivateObj"};
      break;
  }
  for (const std::string& path : route) ASSERT_NE(play.find(path), nullptr) << path;
  GameObject* target = nullptr;
  if (house.task == Task::Deactivate) {
    target = play.find(house.deactivationTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(p->m_DeactivationTarget, target);
  }
  enemy->setEnabled(false);
  ASSERT_TRUE(agent->warp(Vec3(start.x, floorUnder(start), start.z)));
  play.frames(2);
  std::map<std::string, Vec3> spots;
  for (const std::string& path : route) {
    const std::optional<Vec3> spot = standingSpot(at(path));
    ASSERT_TRUE(spot.has_value()) << "no floor to stand on by " << path;
    spots[path] = *spot;
    EXPECT_TRUE(enemyWalksTo(*agent, *spot, 60)) << "nothing walks to " << path;
  }
  enemy->gameObject().setActive(false);  // the rest is checked apart from any catch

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

  // The win, through the zones and the buttons.
  moveTo(start);
  if (house.task == Task::HomeWithLoot) {
    moveTo(at("Home"));
    EXPECT_FALSE(p->m_LevelWon) << "home without the loot wins nothing";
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
    moveTo(spots["ActivateObj"]);
    EXPECT_FALSE(p->m_UiController->activateButton->activeSelf()) << "not without the item";
    moveTo(spots["ItemForActivate"]);
    ASSERT_TRUE(p->m_HasActivationItem);
    moveTo(spots["ActivateObj"]);
    ASSERT_TRUE(play.click("ActivateButton"));
    auto* horse = play.get<Animator>("Horse");
    ASSERT_NE(horse, nullptr);
    EXPECT_TRUE(horse->getBool("HorseFear")) << "the horse takes fright";
  }
  play.frames(1);
  if (house.sceneSeconds > 0) {
    GameObject* scene = house.task == Task::Activate ? p->m_ActivationObject : p->m_EndingObject;
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->activeSelf()) << "the scene plays";
    EXPECT_FALSE(p->m_LevelWon) << "the win waits for the scene";
    play.seconds(house.sceneSeconds);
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
    Houses, LateHouse,
    ::testing::Values(
        House{3, Task::Activate, 1, {}, std::nullopt, "firecracker", 10},
        House{8, Task::HomeWithLoot, 1, {}, std::nullopt, "gold watches"},
        House{9, Task::Deactivate, 1, "Alarm", std::nullopt, "cut the alarm"},
        House{11, Task::Deactivate, 2, "Floodlights", Flight{{1.5f, 0, 0.9f}, {1.5f, 3, 7.6f}},
              "floodlights"},
        House{12, Task::HomeWithLoot, 2, {}, Flight{{0.9f, 0, 5.5f}, {7.5f, 3, 5.5f}}, "jewellery"},
        House{13, Task::HomeWithLoot, 1, {}, std::nullopt, "banknotes", 10}),
    [](const ::testing::TestParamInfo<House>& i) {
      return "Level" + std::to_string(i.param.level);
    });

}  // namespace
}  // namespace nl
