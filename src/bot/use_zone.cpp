// Using a zone: walk to its middle; where it offers a button (activate,
// deactivate) press use once the button shows. Home needs no button.

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/task_behaviours.h"
#include "platform/core/game_object.h"

namespace nl {

void UseZone::tick(BotContext& c) {
  GameObject* zone = goal_.object.get();
  if (!zone) {
    c.steer.stop(c);
    return;
  }
  if (!goal_.button.empty() && c.senses.buttonShown(goal_.button)) {
    c.steer.stop(c);
    c.pad.tap("west");
    return;
  }
  const Vec3 point = BotTasks::objectPoint(c, *zone);
  if (c.steer.goTo(c, point, 0.3f) == BotSteering::Progress::Arrived) {
    // In the middle and no button: step out and in again, so the zone sees
    // the player enter anew.
    inside_ += c.dt;
    const float phase = std::fmod(inside_, 2.0f);
    if (inside_ > 1.0f) c.steer.walk(c, Vec3(phase < 1 ? 1 : -1, 0, 0), 0.8f);
  }
}

}  // namespace nl
