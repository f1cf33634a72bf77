#include "menus/logo.h"

#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace nl {

void Logo::start() {
  startSequence(WaitForFrames());
}

// Counts frames, not seconds, so a slow first frame (loading, shader
// compiling) still shows the logo for as many frames.
Sequence Logo::WaitForFrames() {
  while (services().time->frameCount() < kFrames) co_await NextFrame{};
  services().scenes->loadScene("MainMenu");
}

}  // namespace nl
