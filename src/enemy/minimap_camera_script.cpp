/*
 * Each late update compares the two class-wide floor numbers, lets a shared helper show or hide
 * one indicator per outcome, then moves the camera over the player. Set-up finds the player and
 * the arrow by name and hides both indicators. A part that is not found is logged once, and later
 * null checks skip just the work that needs it.
 */
#include "enemy/minimap_camera_script.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace nl {

void MinimapCameraScript::describe(TypeBuilder<MinimapCameraScript>& b) {
  b.field("player", &MinimapCameraScript::player)
      .field("enemyArrow", &MinimapCameraScript::enemyArrow)
      .field("enemyHigherFloorMarker", &MinimapCameraScript::enemyHigherFloorMarker)
      .field("enemyLowerFloorMarker", &MinimapCameraScript::enemyLowerFloorMarker)
      .field("cameraHeight", &MinimapCameraScript::cameraHeight);
}

void MinimapCameraScript::start() {
  GameObject* p = scene().find("Player");
  player = p ? &p->transform() : nullptr;
  enemyArrow = scene().find("EnemyArrow");
  if (enemyHigherFloorMarker) enemyHigherFloorMarker->setActive(false);
  if (enemyLowerFloorMarker) enemyLowerFloorMarker->setActive(false);
  if (!player || !enemyArrow || !enemyHigherFloorMarker || !enemyLowerFloorMarker)
    log::error(
        "MinimapCameraScript '{}': needs shown objects \"Player\" and \"EnemyArrow\" "
        "and both floor indicators; the parts it lacks stay still",
        gameObject().name());
}

void MinimapCameraScript::place(GameObject* marker, bool shown) {
  if (!marker) return;
  marker->setActive(shown);
  if (shown && enemyArrow) marker->transform().setPosition(enemyArrow->transform().position());
}

void MinimapCameraScript::lateUpdate() {
  // Player on floor 1 and enemy on 2: 1 < 2 shows the higher marker, 1 > 2 hides the lower. Equal
  // floors hide both.
  place(enemyHigherFloorMarker, playerFloor < enemyFloor);
  place(enemyLowerFloorMarker, playerFloor > enemyFloor);
  if (player) transform().setPosition(player->position() + Vec3(0, cameraHeight, 0));
}

}  // namespace nl
