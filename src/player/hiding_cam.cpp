#include "player/hiding_cam.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/operation_binding.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"

namespace nl {

namespace {
// Same swipe scaling as the player's own look, so a stroke turns both alike.
constexpr float kSwipeDivisor = 20.0f;
}  // namespace

void HidingCam::describe(TypeBuilder<HidingCam>& b) {
  b.op("ActivateHideCamera", &HidingCam::ActivateHideCamera)
      .op("DisActivateHideCamera", &HidingCam::DisActivateHideCamera);
}

// At creation, so the rig is hidden before the player picks the main camera.
void HidingCam::awake() {
  Transform* rig = transform().child(0);
  if (!rig) {
    log::error("hiding place '{}' has no camera rig as its first child", objectPath(gameObject()));
    return;
  }
  hideCamera = &rig->gameObject();
  lookRotation = rig->localRotation();
  hideCamera->setActive(false);
}

void HidingCam::ActivateHideCamera() {
  if (hideCamera) hideCamera->setActive(true);
  lookSensitivity = prefs::get(services(), prefs::kSensitivity);
}

void HidingCam::DisActivateHideCamera() {
  if (hideCamera) hideCamera->setActive(false);
}

// Runs while nobody hides too: the hidden rig keeps turning with the look
// input once a first hide has set the gain.
void HidingCam::update() {
  if (!hideCamera) return;
  float yaw = 0;
  if (const Input* input = services().input) {
    yaw = RunValues::controlType == 0
              ? input->getTouchAxis("Horizontal1") * lookSensitivity / kSwipeDivisor
              : input->getAxis("Horizontal1") * lookSensitivity;
  }
  lookRotation = lookRotation * angleAxis(yaw, Vec3(0, 1, 0));
  hideCamera->transform().setLocalRotation(lookRotation);
}

}  // namespace nl
