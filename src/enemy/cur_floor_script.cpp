#include "enemy/cur_floor_script.h"

#include "enemy/minimap_camera_script.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace nl {

void CurFloorScript::onTriggerEnter(Collider& other) {
  // The tag of the collider's own object: the player's and the enemy's
  // colliders sit on their tagged objects.
  const GameObject& o = other.gameObject();
  if (o.compareTag("Enemy")) MinimapCameraScript::enemyFloor = floorNumber;
  if (o.compareTag("Player")) MinimapCameraScript::playerFloor = floorNumber;
}

}  // namespace nl
