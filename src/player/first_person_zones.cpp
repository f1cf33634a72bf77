// Trigger zones, food and hiding of the player: what entering and leaving a
// zone hands out or offers, and the eat, hide, leave-hiding, activate and
// deactivate buttons. The trigger-zones feature gives these their behaviour;
// until it is built they do nothing.

#include "player/first_person_controller.h"

namespace nl {

void FirstPersonController::onTriggerEnter(Collider & /*other*/) {}
void FirstPersonController::onTriggerExit(Collider & /*other*/) {}
void FirstPersonController::EatFood() {}
void FirstPersonController::Hide() {}
void FirstPersonController::UnHide() {}
void FirstPersonController::ActivateObject() {}
void FirstPersonController::DisActivateObject() {}

} // namespace nl
