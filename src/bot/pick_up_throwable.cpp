// Picking up something to throw: walk up to it, look at it (the pick probe
// reaches 2.8 m) and press use when the pick button shows.

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/task_behaviours.h"
#include "platform/core/game_object.h"

namespace nl {

void PickUpThrowable::setGoal(BotContext& c, const BotGoal& g) {
  if (g.object.get() != goal_.object.get()) since_ = c.senses.now();
  goal_ = g;
}

void PickUpThrowable::tick(BotContext& c) {
  GameObject* o = goal_.object.get();
  if (!o) {
    c.steer.stop(c);
    return;
  }
  const Vec3 at = o->transform().position();
  if (c.senses.buttonShown("PickButton") && c.steer.lookingAt(c, at, 6)) {
    c.steer.stop(c);
    c.pad.tap("west");
    return;
  }
  if (c.steer.goTo(c, at, 1.3f) == BotSteering::Progress::Moving) return;
  c.steer.lookAt(c, at);
}

}  // namespace nl
