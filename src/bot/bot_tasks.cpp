/*
 * Works out a goal afresh on each call from the player's flags, the scene and the route map,
 * keeping nothing between calls. next() picks an item or the place it is used, then passes that
 * object's floor point to unlockFor(), whose key or lock goal takes over when no route gets there.
 * throwable() stands outside that chain and ranks objects by walking length. An empty goal means
 * both "finished" and "not possible now", so a caller cannot tell the two apart.
 */
#include "bot/bot_tasks.h"

#include <limits>

#include "bot/bot_behaviour.h"
#include "bot/bot_senses.h"
#include "bot/route_planner.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"
#include "player/level_outcome.h"

namespace nl {

namespace {

GameObject* shown(Scene& scene, std::string_view name) {
  GameObject* o = scene.find(name);
  return o && o->activeInHierarchy() && !o->destroyPending() ? o : nullptr;
}

}  // namespace

Vec3 BotTasks::lockStand(const GameObject& lock) {
  // From the door, not the lock: a door the enemy has swung open carries its
  // lock along. The lock hangs on the door's +z face.
  const DoorContrScript* door = lock.getComponentInParent<DoorContrScript>();
  const Transform& t = door ? door->transform() : lock.transform();
  Vec3 f = t.forward();
  f.y = 0;
  // A forward that points almost straight up or down has no length left once flattened and could
  // not be normalized, so +z stands in. For a door at (2, 0, 3) facing +x the result is (3.1, 0.2,
  // 3).
  f = glm::length(f) > 1e-3f ? glm::normalize(f) : Vec3(0, 0, 1);
  return t.position() + Vec3(0, 0.2f, 0) + f * 1.1f;
}

Vec3 BotTasks::objectPoint(BotContext& c, const GameObject& object) {
  const Vec3 at = object.transform().position();
  // The floor under it: a collectable floats, a zone is centred above the floor.
  for (float reach : {1.5f, 2.5f, 3.5f})
    if (std::optional<Vec3> g = c.routes.ground(at - Vec3(0, 0.6f, 0), reach)) return *g;
  // No floor at even the longest reach: the object's own position is returned, which may lie off
  // the ground.
  return at;
}

// None means "go straight there", but also comes back when the key is missing or no lock can be
// reached; next() then keeps its own goal.
BotGoal BotTasks::unlockFor(BotContext& c, const Vec3& goalPoint) const {
  BotGoal none;
  const FirstPersonController& p = c.senses.player();
  const Vec3 feet = c.senses.feet();
  if (c.routes.reachable(feet, goalPoint, 2.0f)) return none;
  if (!p.m_HasKey) {
    GameObject* key = shown(c.scene, "Key");
    if (!key) return none;
    return {BotGoal::Kind::Collect, key, {}};
  }
  // The lock nearest by the player's own ground.
  GameObject* best = nullptr;
  float bestLength = std::numeric_limits<float>::max();
  for (GameObject* lock : c.scene.findAllWithTag("Lock")) {
    std::optional<RoutePath> path = c.routes.path(feet, lockStand(*lock), 2.0f);
    // An incomplete path stops short, so its length would make a cut-off lock look near.
    if (!path || !path->complete || path->length() >= bestLength) continue;
    bestLength = path->length();
    best = lock;
  }
  if (!best) return none;
  return {BotGoal::Kind::Unlock, best, {}};
}

BotGoal BotTasks::throwable(BotContext& c, float reach) const {
  const FirstPersonController& p = c.senses.player();
  if (p.m_IsHolding) return {};
  const Vec3 feet = c.senses.feet();
  GameObject* best = nullptr;
  float bestLength = reach;
  for (GameObject* o : c.scene.findAllWithTag("Pick")) {
    const Vec3 at = o->transform().position();
    // Spares a path query for distant objects. The walk is tested separately: with a reach of 6,
    // an object 4 m off behind a 9 m detour passes here and fails below.
    if (glm::distance(at, feet) > reach) continue;
    const std::optional<RoutePath> path = c.routes.path(feet, at, 2.0f);
    if (!path || path->length() >= bestLength) continue;
    // Within reach of the hand from where the path ends.
    if (glm::distance(path->points.back(), at) > 1.5f) continue;
    bestLength = path->length();
    best = o;
  }
  if (!best) return {};
  return {BotGoal::Kind::PickUp, best, {}};
}

BotGoal BotTasks::next(BotContext& c) const {
  const FirstPersonController& p = c.senses.player();
  if (p.m_LevelWon || p.m_IsCaught) return {};
  const LevelWinRule rule = levelWinRule(p.m_LevelNumber);
  // The item the task needs, then where it is used.
  auto stage = [&](bool collected, std::string_view item, std::string_view zone, BotGoal::Kind use,
                   std::string button) -> BotGoal {
    GameObject* o = collected ? shown(c.scene, zone) : shown(c.scene, item);
    if (!o) return {};
    const BotGoal g{collected ? use : BotGoal::Kind::Collect, o,
                    collected ? std::move(button) : std::string()};
    const BotGoal first = unlockFor(c, objectPoint(c, *o));
    return first.kind == BotGoal::Kind::None ? g : first;
  };
  switch (rule.task) {
    // With the key held, the point a million metres out is one no route reaches, so unlockFor()
    // goes on to its lock search.
    case WinTask::LockOpened: {
      // The key first; then the nearest lock the player's ground reaches.
      if (p.m_HasKey) return unlockFor(c, Vec3(1e6f));
      GameObject* key = shown(c.scene, "Key");
      if (!key) return {};
      return {BotGoal::Kind::Collect, key, {}};
    }
    case WinTask::HomeWithLoot:
      return stage(p.m_HasLoot, "Loot", "Home", BotGoal::Kind::Reach, {});
    case WinTask::Activated:
      if (p.m_ObjectActivated) return {};
      return stage(p.m_HasActivationItem, "ItemForActivate", "ActivateObj", BotGoal::Kind::UseZone,
                   "ActivateButton");
    case WinTask::Deactivated:
      if (p.m_ObjectDeactivated) return {};
      return stage(p.m_HasDeactivationItem, "ItemForDisactivate", "DisActivateObj",
                   BotGoal::Kind::UseZone, "DisActivateButton");
    case WinTask::None:
      break;
  }
  return {};
}

}  // namespace nl
