#pragma once
// The minimap camera: stays a fixed height above the player and, when the
// enemy is on another floor, shows the indicator for "above" or "below" at
// the enemy's map marker. The floor records are class-wide: floor volumes
// (CurFloorScript) write them, they live for the whole run and carry over
// from one level to the next.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class GameObject;
class Transform;

class MinimapCameraScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "MinimapCameraScript";
  static void describe(TypeBuilder<MinimapCameraScript>& b);

  /// Floor last recorded for the player; 1 when the program starts.
  static inline int playerFloor = 1;
  /// Floor last recorded for the enemy; 1 when the program starts.
  static inline int enemyFloor = 1;

  Transform* player = nullptr;  ///< Transform of the object named "Player" (set-up).
  GameObject* enemyArrow =
      nullptr;  ///< The object named "EnemyArrow" (set-up; a scene value is replaced).
  GameObject* enemyHigherFloorMarker =
      nullptr;  ///< Shown while the enemy is on a higher floor (scene).
  GameObject* enemyLowerFloorMarker =
      nullptr;               ///< Shown while the enemy is on a lower floor (scene).
  float cameraHeight = 110;  ///< Height of the camera above the player (m). (scene)

  void start() override;
  /// After every per-frame call, so the player has already moved.
  void lateUpdate() override;

 private:
  void place(GameObject* marker, bool shown);
};

}  // namespace nl
