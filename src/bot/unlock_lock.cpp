// Opening a lock: stand on the lock's side of its door, look at the lock and
// press use once the open-lock button is offered.

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/route_planner.h"
#include "bot/task_behaviours.h"
#include "platform/core/game_object.h"

namespace nl {

void UnlockLock::tick(BotContext& c) {
  GameObject* lock = goal_.object.get();
  if (!lock) {
    c.steer.stop(c);
    return;
  }
  const Vec3 at = lock->transform().position();
  const Vec3 stand =
      c.routes.ground(BotTasks::lockStand(*lock)).value_or(BotTasks::lockStand(*lock));
  const auto prog = c.steer.goTo(c, stand, 0.35f);
  if (prog != BotSteering::Progress::Arrived) return;
  c.steer.lookAt(c, at);
  if (c.senses.buttonShown("OpenLockButton") && c.steer.lookingAt(c, at, 4)) c.pad.tap("west");
}

}  // namespace nl
