#pragma once
// A whole level played headless: the playthrough harness plus navigation, a
// log of every warning, and the moves a level test makes (stand the player
// somewhere, send the enemy's agent somewhere, read the progress).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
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

  Vec3 at(std::string_view path) const { return play.find(path)->transform().position(); }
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
  /// "CompletedLevels", or nothing while it was never written.
  std::optional<int> completed() {
    if (!play.store().hasKey(prefs::kCompletedLevels.name)) return std::nullopt;
    return prefs::get(play.store(), prefs::kCompletedLevels);
  }
};

}  // namespace nl::level_test
