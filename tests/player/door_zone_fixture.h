#pragma once
// A level for the door, lock, zone and hiding tests, and small scene
// builders that place the shipped prefabs.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl::testing {

inline std::string vec3(float x, float y, float z) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

/// A prefab instance at (x, y, z), turned `yaw` degrees; `name` overrides its own.
inline std::string placed(std::string_view prefab, float x, float y, float z, float yaw = 0,
                          std::string_view name = {}) {
  std::string s = "\n[[object]]\nprefab = \"" + std::string(prefab) + "\"\n";
  if (!name.empty()) s += "name = \"" + std::string(name) + "\"\n";
  s += "position = " + vec3(x, y, z) + "\nrotation = " + vec3(0, yaw, 0) + "\n";
  return s;
}

/// The player at (x, z) looking along +Z, switching `deactivationTarget` off
/// when it deactivates (if given).
inline std::string playerAt(float x, float z, std::string_view deactivationTarget = {}) {
  std::string s = rooms::player(x, z);
  if (!deactivationTarget.empty())
    s += "  [[object.set]]\n  type = \"FirstPersonController\"\n  m_DeactivationTarget = \"" +
         std::string(deactivationTarget) + "\"\n";
  return s;
}

/// Floor and HUD; the test adds the player and the rest.
inline std::string room() {
  return std::string(rooms::kFloor) + std::string(rooms::kHud);
}

/// One level run; tests make one per case (TEST_F through LevelTest, or in a
/// loop over a table).
class Level {
 public:
  Level() { RunValues::controlType = 0; }
  ~Level() { RunValues::controlType = 0; }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  /// Loads `scene` as level `level` and runs `settle` frames (the first one
  /// sets the level up).
  void start(const std::string& scene, std::string_view level = "5", int settle = 10) {
    prefs::set(play.store(), prefs::kSensitivity, 10.0f);
    play.addScene(level, scene);
    ASSERT_EQ(play.load(level), "");
    p = play.player();
    ASSERT_NE(p, nullptr);
    play.frames(settle);
    if (settle > 0) {
      ASSERT_NE(p->m_UiController, nullptr) << "the player's set-up failed";
    }
  }

  double now() { return play.engine().time().time(); }
  static bool shown(const GameObject* o) { return o && o->activeSelf(); }
  int effectShots() const { return p->m_EffectsSource->oneShotCount(); }
  /// Teleports the player (capsule centre) to (x, z) and lets the physics see it.
  void moveTo(float x, float z) {
    p->transform().setPosition(Vec3(x, 0.92f, z));
    play.frames(3);
  }

  Playthrough play;
  FirstPersonController* p = nullptr;
};

struct LevelTest : ::testing::Test, Level {};

}  // namespace nl::testing
