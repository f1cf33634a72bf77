#include "platform/ui/orientation_notice.h"

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/ui/ui_system.h"

namespace nl {

void OrientationNotice::describe(TypeBuilder<OrientationNotice>& b) {
  b.field("notice", &OrientationNotice::notice).required();
}

void OrientationNotice::start() {
  apply();
}

void OrientationNotice::update() {
  apply();
}

void OrientationNotice::apply() {
  UiSystem* ui = services().ui;
  if (!ui || !notice) return;
  const bool wanted = portrait(ui->windowSize());
  if (notice->activeSelf() == wanted) return;
  // A finger held on the joystick or a button as the device turns would go
  // on steering under the notice; it ends there, as when focus is lost.
  if (wanted) ui->cancelAllPointers();
  notice->setActive(wanted);
}

}  // namespace nl
