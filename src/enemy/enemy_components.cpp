/*
 * Adds the component classes of the enemy, the minimap and the ambient actors and props to the
 * registry the caller passes in.
 */
#include "enemy/enemy_components.h"

#include "enemy/agent.h"
#include "enemy/animation_script.h"
#include "enemy/camera_follow.h"
#include "enemy/cur_floor_script.h"
#include "enemy/enemy_control.h"
#include "enemy/minimap_camera_script.h"
#include "enemy/ragdoll_toggle.h"
#include "enemy/random_movement.h"
#include "enemy/scaler.h"
#include "platform/core/component_type.h"

namespace nl {

void registerEnemyComponents(ComponentRegistry& registry) {
  registry.add<EnemyControl>();
  registry.add<MinimapCameraScript>();
  // Works with the type above: its trigger writes the floor numbers held as statics in
  // MinimapCameraScript.
  registry.add<CurFloorScript>();
  // Ambient actors and props.
  registry.add<Agent>();
  registry.add<AnimationScript>();
  registry.add<RagdollToggle>();
  registry.add<CameraFollow>();
  registry.add<Random_movement>();
  registry.add<Scaler>();
}

}  // namespace nl
