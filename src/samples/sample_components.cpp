/*
 * Adds the six sample component types to the registry it is given; a further sample type needs its
 * own add call here and the include of its header.
 */
#include "samples/sample_components.h"

#include "platform/core/component_type.h"
#include "samples/camera_logic.h"
#include "samples/demo.h"
#include "samples/demo_scene_control.h"
#include "samples/fps_display.h"
#include "samples/scene_mouse_look.h"
#include "samples/simple_character_control.h"

namespace nl {

void registerSampleComponents(ComponentRegistry& registry) {
  registry.add<FPSDisplay>();
  registry.add<CameraLogic>();
  registry.add<Demo>();
  registry.add<SimpleCharacterControl>();
  registry.add<demo_scene_control>();
  registry.add<SceneMouseLook>();
}

}  // namespace nl
