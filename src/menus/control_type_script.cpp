/*
 * Keeps the two buttons, their marks, controlType and the on-screen controls in line with one
 * stored number. A press writes the store first, and ChangeContr() then reads it back, updates the
 * buttons at once and starts a delayed swap of the control sets. start() takes the same path, so a
 * level opens with the saved scheme.
 */
#include "menus/control_type_script.h"

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/services.h"
#include "platform/ui/button.h"
#include "platform/ui/operation_binding.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

// These numbers are what the store holds, so changing them would change the meaning of choices
// already saved.
constexpr int kSwipe = 0;
constexpr int kJoystick = 1;

}  // namespace

void ControlTypeScript::describe(TypeBuilder<ControlTypeScript>& b) {
  b.field("joystickButton", &ControlTypeScript::joystickButton)
      .field("swipeButton", &ControlTypeScript::swipeButton)
      .field("swipeControls", &ControlTypeScript::swipeControls)
      .field("joystickControls", &ControlTypeScript::joystickControls)
      .op("ChooseJoystContr", &ControlTypeScript::ChooseJoystContr)
      .op("ChooseSwContr", &ControlTypeScript::ChooseSwContr)
      .op("ChangeContr", &ControlTypeScript::ChangeContr)
      .op("SetActiveContrTypeSign", &ControlTypeScript::SetActiveContrTypeSign);
}

void ControlTypeScript::start() {
  // The buttons may outlive this component within the scene's teardown; a
  // checked link keeps a late click harmless.
  Ref<ControlTypeScript> self(this);
  joystickButton->addClickListener([self] {
    if (ControlTypeScript* s = self.get()) s->ChooseJoystContr();
  });
  swipeButton->addClickListener([self] {
    if (ControlTypeScript* s = self.get()) s->ChooseSwContr();
  });
  SetActiveContrTypeSign();
  ChangeContr();
}

void ControlTypeScript::ChooseJoystContr() {
  // Must come before ChangeContr(), which takes no argument and acts on the stored value.
  prefs::set(services(), prefs::kContrType, kJoystick);
  ChangeContr();
  controlType = kJoystick;
}

void ControlTypeScript::ChooseSwContr() {
  prefs::set(services(), prefs::kContrType, kSwipe);
  ChangeContr();
  controlType = kSwipe;
}

void ControlTypeScript::ChangeContr() {
  const int type = prefs::get(services(), prefs::kContrType);
  // A stored value other than 0 or 1 leaves the buttons and controlType as they were.
  if (type == kSwipe || type == kJoystick) {
    // The button of the current scheme is disabled, so only a switch to the other one can be
    // pressed.
    swipeButton->setInteractable(type != kSwipe);
    joystickButton->setInteractable(type != kJoystick);
    SetActiveContrTypeSign();
    controlType = type;
  }
  // Each press starts its own run; the last one to finish shows the set of
  // the latest choice, since every run reads the store when it ends.
  startSequence(ApplyControlsDelayed());
}

void ControlTypeScript::SetActiveContrTypeSign() {
  // Both marks are cleared first, so at most one shows, and none for an unknown stored value.
  setFirstChildShown(swipeButton->gameObject(), false);
  setFirstChildShown(joystickButton->gameObject(), false);
  const int type = prefs::get(services(), prefs::kContrType);
  if (type == kSwipe) setFirstChildShown(swipeButton->gameObject(), true);
  if (type == kJoystick) setFirstChildShown(joystickButton->gameObject(), true);
}

// Hides at 1.1 s and shows at 2.2 s after the call. With a second press at 1.5 s, the first run
// already shows the new choice at 2.2 s, and the second hides it at 2.6 s and shows it again at
// 3.7 s.
Sequence ControlTypeScript::ApplyControlsDelayed() {
  co_await WaitSeconds{kApplyDelay};
  swipeControls->setActive(false);
  joystickControls->setActive(false);
  co_await WaitSeconds{kApplyDelay};
  // Read only now, after both waits, so a choice made in the meantime counts.
  const int type = prefs::get(services(), prefs::kContrType);
  swipeControls->setActive(type == kSwipe);
  joystickControls->setActive(type == kJoystick);
}

}  // namespace nl
