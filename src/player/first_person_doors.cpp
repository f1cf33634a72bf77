// Doors and locks of the player: the door and lock probes on the shared look
// ray, and the door and open-lock buttons they register. The doors-and-locks
// feature gives these their behaviour; until it is built they do nothing.

#include "player/first_person_controller.h"

namespace nl {

void FirstPersonController::ProbeDoor() {}
void FirstPersonController::ProbeLock() {}
void FirstPersonController::ControlDoor() {}
void FirstPersonController::OpenLock() {}

} // namespace nl
