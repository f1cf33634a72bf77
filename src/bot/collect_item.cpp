// Collecting: the collectable's zone is a trigger around it, so walking to
// the floor under it takes it.

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/task_behaviours.h"
#include "platform/core/game_object.h"

namespace nl {

void CollectItem::tick(BotContext& c) {
  GameObject* o = goal_.object.get();
  if (!o) {
    c.steer.stop(c);
    return;
  }
  const Vec3 point = BotTasks::objectPoint(c, *o);
  if (c.steer.goTo(c, point, 0.15f) == BotSteering::Progress::Arrived) {
    // On the spot and still not taken: edge right under it.
    c.steer.walk(c, o->transform().position() - c.senses.feet(), 0.3f);
  }
}

}  // namespace nl
