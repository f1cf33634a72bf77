#include "player/player_components.h"

#include "platform/core/component_type.h"
#include "player/first_person_controller.h"

namespace nl {

void registerPlayerComponents(ComponentRegistry &registry) {
  registry.add<FirstPersonController>();
}

} // namespace nl
