#include "game/game_components.h"

#include "platform/core/component_type.h"

namespace nl {

void registerGameComponents(ComponentRegistry& /*registry*/) {}

}  // namespace nl
