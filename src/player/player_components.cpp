#include "player/player_components.h"

#include "platform/core/component_type.h"
#include "player/break_glass_script.h"
#include "player/first_person_controller.h"

namespace nl {

void registerPlayerComponents(ComponentRegistry &registry) {
  registry.add<FirstPersonController>();
  registry.add<BreakGlassScript>();
}

} // namespace nl
