#include "menus/menu_button.h"

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/input/input.h"

namespace nl {

void MenuButton::describe(TypeBuilder<MenuButton>& b) {
  b.field("sceneName", &MenuButton::sceneName).op("ButtonClick", &MenuButton::ButtonClick);
}

// Held, not pressed: a back key that is down when the scene opens still quits.
void MenuButton::update() {
  const Input* input = services().input;
  if (!input || !input->getKey(kBackKey)) return;
  if (Application* app = services().app) {
    if (!app->quitRequested()) log::info("back key: quitting");
    app->quit();
  }
}

void MenuButton::ButtonClick() {
  services().scenes->loadScene(sceneName);
}

}  // namespace nl
