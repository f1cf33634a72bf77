#pragma once
// The level's task as the bot works through it: from the level's win rule
// and what the HUD shows collected, the next thing to do: collect a task
// object, open a lock, use a zone's button, or walk into a zone. A goal the
// player's ground does not reach behind a locked door asks for the key and
// that lock first.

#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nl {

class GameObject;
struct BotContext;

struct BotGoal {
  enum class Kind { None, Collect, Unlock, UseZone, Reach, PickUp };
  Kind kind = Kind::None;
  Ref<GameObject> object;  ///< The task object, lock or zone.
  std::string button;      ///< UseZone: the on-screen button the zone offers.
};

class BotTasks {
 public:
  /// The next goal now; Kind::None when nothing is left (or nothing can be done).
  BotGoal next(BotContext& c) const;
  /// Something to throw within `reach` m of walking, while nothing is
  /// carried: worth the detour, as a throw stuns a chasing enemy. Kind::None
  /// when there is none.
  BotGoal throwable(BotContext& c, float reach) const;
  /// Where the player stands to open a lock (on its side of the door).
  static Vec3 lockStand(const GameObject& lock);
  /// The ground point to walk to for an object (a zone, a collectable).
  static Vec3 objectPoint(BotContext& c, const GameObject& object);

 private:
  BotGoal unlockFor(BotContext& c, const Vec3& goalPoint) const;
};

}  // namespace nl
