// The level outcome of the player: winning (progress recorded, win window)
// and being caught (frozen, game-over window). The level-outcome feature
// gives these their behaviour; until it is built they do nothing.

#include "player/first_person_controller.h"

namespace nl {

void FirstPersonController::GameOver() {}
void FirstPersonController::WinGame() {}

} // namespace nl
