#pragma once
// A headless level for enemy tests: the playthrough harness plus navigation
// and animation, a 40 m floor with a navmesh, the level HUD, the player
// prefab and the enemy prefab. The enemy is held back while the player
// lands, so each test decides what the enemy's first frame sees.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemy/enemy_components.h"
#include "enemy/enemy_control.h"
#include "enemy/minimap_camera_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "player/first_person_controller.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl::enemy_test {

inline std::string vec(const Vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

/// The enemy's and its patrol points' height above the floor (m).
inline constexpr float kCentre = 0.9f;

/// A patrol point (an empty object) at (x, z).
inline std::string point(const std::string& name, float x, float z) {
  return "\n[[object]]\nname = \"" + name + "\"\nposition = " + vec({x, kCentre, z}) + "\n";
}

/// The enemy prefab at (x, z) facing `yaw` degrees, patrolling `waypoints`.
inline std::string enemy(float x, float z, float yaw = 0,
                         const std::vector<std::string>& waypoints = {}) {
  std::string s =
      "\n[[object]]\nname = \"Enemy\"\nprefab = \"enemy\"\nposition = " + vec({x, kCentre, z}) +
      "\nrotation = " + vec({0, yaw, 0}) + "\n";
  if (!waypoints.empty()) {
    s += "  [[object.set]]\n  type = \"EnemyControl\"\n  waypoints = [";
    for (std::size_t i = 0; i < waypoints.size(); ++i)
      s += (i ? ", \"" : "\"") + waypoints[i] + "\"";
    s += "]\n";
  }
  return s;
}

/// A static box on a named layer.
inline std::string wall(const std::string& name, const std::string& layer, const Vec3& centre,
                        const Vec3& size) {
  return "\n[[object]]\nname = \"" + name + "\"\nlayer = \"" + layer +
         "\"\nposition = " + vec(centre) +
         "\n  [[object.component]]\n  type = \"BoxCollider\"\n  size = " + vec(size) + "\n";
}

/// Builds the navmesh once every collider above it exists.
inline constexpr std::string_view kNavSurface = R"(
[[object]]
name = "NavMesh"
  [[object.component]]
  type = "NavMeshSurface"
)";

struct EnemyWorld : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play;
  FirstPersonController* p = nullptr;
  EnemyControl* e = nullptr;
  std::vector<std::string> logLines;
  std::unique_ptr<log::Listener> listener;

  EnemyWorld() {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    MinimapCameraScript::playerFloor = 1;
    MinimapCameraScript::enemyFloor = 1;
    listener = std::make_unique<log::Listener>(
        [this](log::Level, std::string_view line) { logLines.emplace_back(line); });
  }

  /// Loads a level: floor, HUD, player at `playerAt` (x, z), then `extra`, then the navmesh.
  void start(Vec2 playerAt, const std::string& extra) {
    const std::string text = std::string(rooms::kFloor) + std::string(rooms::kHud) +
                             rooms::player(playerAt.x, playerAt.y) + extra +
                             std::string(kNavSurface);
    play.addScene("7", text);
    ASSERT_EQ(play.load("7"), "");
    ASSERT_TRUE(nav.hasMesh());
    p = play.player();
    ASSERT_NE(p, nullptr);
    GameObject* enemyObject = play.find("Enemy");
    ASSERT_NE(enemyObject, nullptr);
    e = enemyObject->getComponent<EnemyControl>();
    ASSERT_NE(e, nullptr);
    enemyObject->setActive(false);
    play.frames(30);
    enemyObject->setActive(true);
  }

  NavMeshAgent& agent() const { return *e->gameObject().getComponent<NavMeshAgent>(); }
  Vec3 enemyAt() const { return e->transform().position(); }
  /// Teleports the player; queries see it at once, not only after the next physics step.
  void putPlayer(const Vec3& at) {
    p->transform().setPosition(at);
    play.physics().syncTransforms();
  }
  /// Puts the player `distance` from the enemy (straight line between their
  /// positions) along the horizontal direction `yaw` degrees from +Z.
  void putPlayerAt(float distance, float yawDegrees) {
    const Vec3 from = enemyAt();
    const float dy = p->transform().position().y - from.y;
    const float h = std::sqrt(std::max(distance * distance - dy * dy, 0.0f));
    const float r = glm::radians(yawDegrees);
    putPlayer(from + Vec3(h * std::sin(r), dy, h * std::cos(r)));
  }
  int logCount(std::string_view line) const {
    int n = 0;
    for (const std::string& l : logLines) n += l == line ? 1 : 0;
    return n;
  }
  /// Opens a chase window by a sighting in front of the enemy, `distance` away.
  void sightFromFront(float distance) {
    putPlayerAt(distance, 0);
    play.frames(1);
    ASSERT_TRUE(e->isAlerted);
  }
};

}  // namespace nl::enemy_test
