/*
 * Adds the menus' component types to the registry passed in, one call per type. A new menu
 * component needs its header included and its own add line here to be registered with the others.
 */
#include "menus/menus_components.h"

#include "menus/control_type_script.h"
#include "menus/load_game.h"
#include "menus/locked_level_mark.h"
#include "menus/logo.h"
#include "menus/main_menu_load.h"
#include "menus/main_menu_script.h"
#include "menus/menu_button.h"
#include "menus/scene_exit.h"
#include "platform/core/component_type.h"

namespace nl {

void registerMenuComponents(ComponentRegistry& registry) {
  registry.add<MainMenuScript>();
  registry.add<ControlTypeScript>();
  registry.add<Logo>();
  registry.add<MainMenuLoad>();
  registry.add<LoadGame>();
  registry.add<SceneExit>();
  registry.add<MenuButton>();
  registry.add<LockedLevelMark>();
}

}  // namespace nl
