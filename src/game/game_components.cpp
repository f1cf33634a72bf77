/*
 * Fills the given registry by calling the registration function of each component group in turn,
 * from player to samples, so that a caller needs just this one call.
 */
#include "game/game_components.h"

#include "ads/ad_components.h"
#include "enemy/enemy_components.h"
#include "level_ui/level_ui_components.h"
#include "menus/menus_components.h"
#include "platform/core/component_type.h"
#include "player/player_components.h"
#include "samples/sample_components.h"

namespace nl {

void registerGameComponents(ComponentRegistry& registry) {
  registerPlayerComponents(registry);
  registerLevelUiComponents(registry);
  registerMenuComponents(registry);
  registerAdComponents(registry);
  registerEnemyComponents(registry);
  registerSampleComponents(registry);
}

}  // namespace nl
