#pragma once
// Small rooms for player and level-interface tests, as scene text: a floor,
// the player prefab, the level HUD, and whatever a test adds.

#include <string>
#include <string_view>

namespace nl::rooms {

/// A 40 m square floor with its top at y = 0.
inline constexpr std::string_view kFloor = R"(
[[object]]
name = "Floor"
position = [0, -0.5, 0]
  [[object.component]]
  type = "BoxCollider"
  size = [40, 1, 40]
)";

/// The level HUD.
inline constexpr std::string_view kHud = R"(
[[object]]
name = "Canvas"
prefab = "level_hud"
)";

/// The player standing on the floor at (x, z), looking along +Z.
inline std::string player(float x = 0, float z = 0, float y = 0.92f) {
  return "\n[[object]]\nname = \"Player\"\nprefab = \"player\"\nposition = [" + std::to_string(x) +
         ", " + std::to_string(y) + ", " + std::to_string(z) + "]\n";
}

/// A box collider (static unless `mass` > 0) of the given size, centred at `c`.
inline std::string box(std::string_view name, float cx, float cy, float cz, float sx, float sy,
                       float sz, float mass = 0) {
  std::string s = "\n[[object]]\nname = \"" + std::string(name) + "\"\nposition = [" +
                  std::to_string(cx) + ", " + std::to_string(cy) + ", " + std::to_string(cz) +
                  "]\n  [[object.component]]\n  type = \"BoxCollider\"\n  size = [" +
                  std::to_string(sx) + ", " + std::to_string(sy) + ", " + std::to_string(sz) +
                  "]\n";
  if (mass > 0)
    s += "  [[object.component]]\n  type = \"Rigidbody\"\n  mass = " + std::to_string(mass) + "\n";
  return s;
}

/// "[x, y, z]" as a scene file writes a vector.
inline std::string vec(float x, float y, float z) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

/// An empty object at (x, z), at the enemy's centre height: a patrol point.
inline std::string point(std::string_view name, float x, float z) {
  return "\n[[object]]\nname = \"" + std::string(name) + "\"\nposition = " + vec(x, 0.9f, z) + "\n";
}

/// The enemy at (x, z) facing `yaw`, patrolling the one point `waypoint`.
inline std::string enemy(float x, float z, float yaw, std::string_view waypoint) {
  return "\n[[object]]\nname = \"Enemy\"\nprefab = \"enemy\"\nposition = " + vec(x, 0.9f, z) +
         "\nrotation = " + vec(0, yaw, 0) +
         "\n  [[object.set]]\n  type = \"EnemyControl\"\n  waypoints = [\"" +
         std::string(waypoint) + "\"]\n";
}

/// The navmesh, built from what came before it in the scene: put it last.
inline constexpr std::string_view kNavSurface = R"(
[[object]]
name = "NavMesh"
  [[object.component]]
  type = "NavMeshSurface"
)";

/// Floor, HUD and player: the smallest playable level.
inline std::string basicLevel(float x = 0, float z = 0) {
  return std::string(kFloor) + std::string(kHud) + player(x, z);
}

}  // namespace nl::rooms
