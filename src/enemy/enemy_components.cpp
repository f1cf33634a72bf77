#include "enemy/enemy_components.h"

#include "enemy/cur_floor_script.h"
#include "enemy/enemy_control.h"
#include "enemy/minimap_camera_script.h"
#include "platform/core/component_type.h"

namespace nl {

void registerEnemyComponents(ComponentRegistry& registry) {
  registry.add<EnemyControl>();
  registry.add<MinimapCameraScript>();
  registry.add<CurFloorScript>();
}

}  // namespace nl
