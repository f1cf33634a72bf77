#pragma once
// A whole level played headless: the playthrough harness plus navigation, a
// log of every warning, and the moves a level test makes (load a level
// afresh, stand the player somewhere, check the enemy's patrol, send an
// agent somewhere, open a lock, read the progress).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "enemy/enemy_control.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl::level_test {

/// Height of the player's capsule centre and of the enemy above a floor (m).
inline constexpr float kPlayerCentre = 0.92f;
inline constexpr float kEnemyCentre = 0.9f;
inline constexpr float kStorey = 3.0f;  ///< Floor to floor (m).

class LevelFixture : public ::testing::Test {
 protected:
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play;
  std::vector<std::string> problems;  ///< Every warning or error logged.
  std::unique_ptr<log::Listener> listener;
  FirstPersonController* p = nullptr;

  void SetUp() override {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    RunValues::levelToLoad = 0;
    RunValues::controlType = 0;
    listener = std::make_unique<log::Listener>([this](log::Level level, std::string_view line) {
      if (level >= log::Level::Warn) problems.emplace_back(line);
    });
  }

  /// Loads level `n` afresh and lets it settle; `p` is its player. Call it
  /// under ASSERT_NO_FATAL_FAILURE.
  void loadLevel(int n) {
    ASSERT_EQ(play.load(std::to_string(n)), "");
    ASSERT_TRUE(nav.hasMesh()) << "no navmesh";
    play.frames(10);
    p = play.player();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(play.find("Canvas"), nullptr);
    ASSERT_NE(p->m_UiController, nullptr) << "the player's set-up failed";
  }
  /// Takes the enemy, if the level has one, out of what follows.
  void switchEnemyOff() {
    if (GameObject* enemy = play.find("Enemy")) enemy->setActive(false);
  }

  Vec3 at(std::string_view path) const { return play.find(path)->transform().position(); }
  /// A point 1.2 m before the lock at `path`, on its side of the door.
  Vec3 beforeLock(std::string_view path) const {
    return at(path) + play.find(path)->transform().forward() * 1.2f;
  }
  /// Top of the storey `spot` stands on.
  static float floorUnder(const Vec3& spot) {
    return kStorey * std::floor((spot.y + 0.5f) / kStorey);
  }
  /// Teleports the player's capsule centre to stand on the floor under `spot`.
  void moveTo(const Vec3& spot) {
    p->transform().setPosition(Vec3(spot.x, floorUnder(spot) + kPlayerCentre, spot.z));
    play.physics().syncTransforms();
    play.frames(3);
  }
  /// The navmesh point nearest the floor under `spot`: where one stands to
  /// reach a thing on a table, a lock on a door or a switch box.
  std::optional<Vec3> standingSpot(const Vec3& spot) const {
    return nav.samplePosition(Vec3(spot.x, floorUnder(spot), spot.z), 1.2f);
  }
  /// Every patrol point of `enemy` lies on the navmesh (3 to 5 of them), and
  /// the enemy walks its patrol, undisturbed by the player (ghost mode).
  void checkPatrol(EnemyControl& enemy) {
    auto* agent = enemy.gameObject().getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent && agent->isOnNavMesh());
    ASSERT_GE(enemy.waypoints.size(), 3u);
    ASSERT_LE(enemy.waypoints.size(), 5u);
    for (const GameObject* w : enemy.waypoints) {
      ASSERT_NE(w, nullptr);
      const Vec3 wp = w->transform().position();
      const auto onMesh = nav.samplePosition(wp - Vec3(0, kEnemyCentre, 0), 0.3f);
      EXPECT_TRUE(onMesh.has_value()) << w->name() << " is off the navmesh";
    }
    p->m_GhostMode = true;
    const Vec3 enemyFrom = enemy.transform().position();
    play.seconds(8);  // past the longest pause at a patrol point
    EXPECT_GT(glm::distance(enemy.transform().position(), enemyFrom), 1.0f) << "it patrols";
  }
  /// The level's enemy, its minimap and its patrol (checkPatrol); then the
  /// patrol is switched off and `agent` is the enemy's own, free to be sent
  /// about. Call it under ASSERT_NO_FATAL_FAILURE.
  void takeEnemyAgent(NavMeshAgent*& agent) {
    auto* enemy = play.get<EnemyControl>("Enemy");
    ASSERT_NE(enemy, nullptr) << "the house has no enemy";
    ASSERT_NE(play.find("Minimap"), nullptr);
    ASSERT_NO_FATAL_FAILURE(checkPatrol(*enemy));
    agent = enemy->gameObject().getComponent<NavMeshAgent>();
    enemy->setEnabled(false);
  }
  /// Sends the enemy's agent (its patrol switched off) to `goal` on the
  /// navmesh; true once it arrives there.
  bool enemyWalksTo(NavMeshAgent& agent, const Vec3& goal, float maxSeconds) {
    if (!agent.setDestination(goal)) return false;
    return play.runUntil(
        [&] {
          const Vec3 e = agent.transform().position();
          return glm::distance(Vec2(e.x, e.z), Vec2(goal.x, goal.z)) < 0.6f &&
                 std::abs(e.y - kEnemyCentre - goal.y) < 0.6f;
        },
        maxSeconds);
  }
  /// With the player placed at `keySpot` and then at `lockSpot`, the key is
  /// taken and the lock at `lockPath` opened through the lock button: its
  /// door becomes usable.
  void openLock(const Vec3& keySpot, const std::string& lockPath, const Vec3& lockSpot) {
    moveTo(keySpot);
    ASSERT_TRUE(p->m_HasKey);
    GameObject* lock = play.find(lockPath);
    ASSERT_NE(lock, nullptr);
    auto* door = lock->getComponentInParent<DoorContrScript>();
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->isUsable);
    const Vec3 lockAt = lock->transform().position();
    moveTo(lockSpot);
    play.lookAt(lockAt);
    play.frames(2);
    ASSERT_TRUE(play.click("OpenLockButton"));
    play.frames(1);
    EXPECT_TRUE(door->isUsable) << "one key opens every lock";
  }
  /// "CompletedLevels", or nothing while it was never written.
  std::optional<int> completed() {
    if (!play.store().hasKey(prefs::kCompletedLevels.name)) return std::nullopt;
    return prefs::get(play.store(), prefs::kCompletedLevels);
  }
};

}  // namespace nl::level_test
