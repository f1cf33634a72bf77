#include "player/enemy_open_door.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/ui/operation_binding.h"
#include "player/door_contr_script.h"

namespace nl {

namespace {
constexpr std::string_view kEnemyTag = "Enemy";
}  // namespace

void EnemyOpenDoor::awake() {
  door = gameObject().getComponentInChildren<DoorContrScript>(true);
  if (!door)
    log::error("enemy door zone '{}' has no DoorContrScript on or below it",
               objectPath(gameObject()));
}

void EnemyOpenDoor::onTriggerEnter(Collider& other) {
  if (door && other.gameObject().compareTag(kEnemyTag)) door->OpenDoor();
}

void EnemyOpenDoor::onTriggerExit(Collider& other) {
  if (door && other.gameObject().compareTag(kEnemyTag)) door->CloseDoor();
}

}  // namespace nl
