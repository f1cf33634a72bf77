/*
 * Adds the component types for the player, breakable glass, doors, locks, floors and hiding places
 * to the registry passed in, one add() per type, so a further type needs its own call here.
 */
#include "player/player_components.h"

#include "platform/core/component_type.h"
#include "player/break_glass_script.h"
#include "player/door_contr_script.h"
#include "player/enemy_open_door.h"
#include "player/first_person_controller.h"
#include "player/floor_surface.h"
#include "player/hiding_cam.h"
#include "player/lock_control.h"

namespace nl {

void registerPlayerComponents(ComponentRegistry& registry) {
  registry.add<FirstPersonController>();
  registry.add<BreakGlassScript>();
  // Doors, locks, zones and hiding.
  registry.add<DoorContrScript>();
  registry.add<FloorSurface>();
  registry.add<LockControl>();
  registry.add<EnemyOpenDoor>();
  registry.add<HidingCam>();
}

}  // namespace nl
