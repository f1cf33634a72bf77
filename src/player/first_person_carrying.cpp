// Carrying and throwing of the player: the pick probe, picking up, the carry
// follow, the throw charge and the throw. These are the frame-step and
// button entry points; the carrying feature gives them their behaviour, and
// until it is built they do nothing.

#include "player/first_person_controller.h"

namespace nl {

void FirstPersonController::ProbePickable() {}
void FirstPersonController::CarryFollow() {}
void FirstPersonController::DropButtonDown() {}
void FirstPersonController::DropButtonUp() {}

} // namespace nl
