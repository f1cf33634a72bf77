// Opening doors in the way: the bot stops short of a shut door across its
// route, looks at the leaf until the door button is offered, presses use,
// and walks on once the leaf has swung.

#include <algorithm>
#include <cmath>

#include "bot/bot_behaviour.h"
#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/route_planner.h"
#include "platform/core/game_object.h"
#include "player/door_contr_script.h"

namespace nl {

namespace {

constexpr float kNoticeDoor = 2.6f;   // a shut door this near on the way is dealt with
constexpr float kStandOff = 1.1f;     // nearer than this the opening leaf may shove the player
constexpr float kLeafCentre = 1.05f;  // height of the leaf's middle above the floor
constexpr float kSwingSeconds = 0.9f;
constexpr float kGiveUpSeconds = 4.0f;

Vec2 flat(const Vec3& v) {
  return {v.x, v.z};
}

}  // namespace

DoorContrScript* BotSteering::doorAcross(BotContext& c) const {
  if (route_.empty()) return nullptr;
  const Vec3 feet = c.senses.feet();
  const float now = c.senses.now();
  for (const RoutePlanner::Door& d : c.routes.doors()) {
    DoorContrScript* door = d.door.get();
    if (!door || door->isOpen || !door->isUsable) continue;
    if (door == skipDoor_.get() && now < skipUntil_) continue;
    if (std::abs(d.position.y - feet.y) > 1.2f) continue;
    if (glm::distance(flat(d.position), flat(feet)) > kNoticeDoor) continue;
    // Across the next stretch of the route?
    Vec2 from = flat(feet);
    float along = 0;
    for (std::size_t i = corner_; i < route_.size() && along < 4.0f; ++i) {
      const Vec2 to = flat(route_[i]);
      if (segmentDistance(flat(d.position), from, to) < 0.6f) return door;
      along += glm::distance(from, to);
      from = to;
    }
  }
  return nullptr;
}

void BotSteering::openDoor(BotContext& c) {
  DoorContrScript* door = door_.get();
  const float now = c.senses.now();
  if (!door) return;
  if (doorSince_ <= 0) doorSince_ = now;
  const Vec3 at = door->transform().position();
  const Vec3 leaf = at + Vec3(0, kLeafCentre, 0);
  const Vec3 feet = c.senses.feet();
  c.pad.hold("leftshoulder", false);
  auto done = [&] {
    door_ = nullptr;
    doorSince_ = 0;
    doorOpenedAt_ = -1;
    plannedAt_ = -1e9f;
  };
  if (door->isOpen) {
    // Let the leaf swing clear before walking through.
    if (doorOpenedAt_ < 0) doorOpenedAt_ = now;
    c.pad.move(Vec2(0));
    if (now - doorOpenedAt_ > kSwingSeconds) done();
    return;
  }
  if (now - doorSince_ > kGiveUpSeconds) {
    skipDoor_ = door;
    skipUntil_ = now + 5;
    done();
    return;
  }
  lookAt(c, leaf);
  const float dist = glm::distance(flat(at), flat(feet));
  if (dist < kStandOff) {
    walk(c, feet - at, 0.6f);
  } else if (dist > 2.2f) {
    walk(c, at - feet, 0.5f);
  } else {
    c.pad.move(Vec2(0));
  }
  if (c.senses.buttonShown("DoorButton") && lookingAt(c, leaf, 12)) c.pad.tap("west");
}

}  // namespace nl
