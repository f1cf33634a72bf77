// Hiding: a hidden player is never sighted nor caught, so when the enemy
// chases close by, the nearest bed is the safest place; the bot leaves it
// once the chase music has stopped and the enemy has not been noticed for a
// while.

#include <limits>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/bot_tasks.h"
#include "bot/route_planner.h"
#include "bot/safety_behaviours.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "player/first_person_controller.h"
#include "player/hiding_cam.h"

namespace nl {

namespace {

constexpr float kQuietSeconds = 4.0f;  // nothing noticed this long: the enemy has gone
constexpr float kLeastHidden = 3.0f;

}  // namespace

GameObject* HideInBed::nearestBed(BotContext& c, float maxLength) {
  GameObject* best = nullptr;
  float bestLength = maxLength;
  for (const auto& o : c.scene.objects()) {
    if (o->name() != "Bed" || !o->activeInHierarchy() || !o->getComponent<HidingCam>()) continue;
    const Vec3 point = BotTasks::objectPoint(c, *o);
    std::optional<RoutePath> path = c.routes.path(c.senses.feet(), point, 2.0f);
    if (!path || !path->complete || path->length() >= bestLength) continue;
    bestLength = path->length();
    best = o.get();
  }
  return best;
}

void HideInBed::enter(BotContext& c) {
  finished_ = false;
  wasHidden_ = c.senses.player().m_IsHidden;
  if (!wasHidden_) bed_ = nearestBed(c, std::numeric_limits<float>::max());
}

void HideInBed::tick(BotContext& c) {
  const FirstPersonController& p = c.senses.player();
  const float now = c.senses.now();
  if (p.m_IsHidden) {
    if (!wasHidden_) {
      wasHidden_ = true;
      hiddenAt_ = now;
      ++c.stats.hid;
    }
    c.steer.stop(c);
    c.steer.holdView(c);
    const bool quiet = !c.senses.chased() && now - c.senses.enemy().noticedAt > kQuietSeconds;
    if (quiet && now - hiddenAt_ > kLeastHidden && c.senses.buttonShown("UnHideButton"))
      c.pad.tap("east");
    return;
  }
  if (wasHidden_) {
    finished_ = true;
    return;
  }
  GameObject* bed = bed_.get();
  if (!bed) {
    finished_ = true;
    return;
  }
  if (c.senses.buttonShown("HideButton")) {
    c.steer.stop(c);
    c.pad.tap("east");
    return;
  }
  // There and no hide button (the zone was never left since the last hide):
  // this bed will not do now.
  if (c.steer.goTo(c, BotTasks::objectPoint(c, *bed), 0.3f, true) != BotSteering::Progress::Moving)
    finished_ = true;
}

}  // namespace nl
