/*
 * Registers the ad manager component and hands the level ads object to setLevelAdvertising.
 */
#include "ads/ad_components.h"

#include "ads/ad_manager.h"
#include "ads/level_ads.h"
#include "platform/core/component_type.h"

namespace nl {

void registerAdComponents(ComponentRegistry& registry) {
  registry.add<ADManager>();
  setLevelAdvertising(&levelAds());
}

}  // namespace nl
