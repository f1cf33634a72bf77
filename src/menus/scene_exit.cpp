#include "menus/scene_exit.h"

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/input/input.h"

namespace nl {

void SceneExit::update() {
  const Input* input = services().input;
  if (!input || !input->getKeyDown(kBackKey)) return;
  SceneManager& scenes = *services().scenes;
  // Without that scene in the build a press loads nothing.
  if (scenes.buildIndexOf(kTarget) < 0) {
    log::info("SceneExit: no scene '{}' in the build", kTarget);
    return;
  }
  scenes.loadScene(kTarget);
}

}  // namespace nl
