/*
 * Adds the component classes of the level screen to the registry by type, one call per class, so a
 * new component needs both its include and its own line here before content can use it.
 */
#include "level_ui/level_ui_components.h"

#include "level_ui/brightness_setting.h"
#include "level_ui/caption_script.h"
#include "level_ui/chase_vignette.h"
#include "level_ui/crosshair.h"
#include "level_ui/local_script.h"
#include "level_ui/sound_contr.h"
#include "level_ui/ui_controller.h"
#include "platform/core/component_type.h"
#include "prefs/first_run_defaults.h"

namespace nl {

void registerLevelUiComponents(ComponentRegistry& registry) {
  registry.add<UIController>();
  registry.add<SoundContr>();
  registry.add<LocalScript>();
  registry.add<CaptionScript>();
  registry.add<Crosshair>();
  registry.add<BrightnessSetting>();
  registry.add<ChaseVignette>();
  registry.add<FirstRunDefaults>();
}

}  // namespace nl
