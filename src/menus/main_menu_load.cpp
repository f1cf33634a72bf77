/*
 * Loads the main menu through a delayed call by name; keep that string equal to the one describe
 * registers.
 */
#include "menus/main_menu_load.h"

#include "platform/core/scene_manager.h"
#include "platform/core/services.h"

namespace nl {

void MainMenuLoad::describe(TypeBuilder<MainMenuLoad>& b) {
  b.op("LoadGeneralMenuScene", &MainMenuLoad::LoadGeneralMenuScene);
}

void MainMenuLoad::awake() {
  invoke("LoadGeneralMenuScene", kDelay);
}

void MainMenuLoad::LoadGeneralMenuScene() {
  services().scenes->loadScene("MainMenu");
}

}  // namespace nl
