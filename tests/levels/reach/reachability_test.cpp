// Nothing a level's task needs is walled off for the player: on the ground
// the player's own capsule walks (its radius, height and step), with every
// locked door shut until the key has been reached and the door's lock can
// be reached from the key's side. The enemy's ground is no proof: it walks
// through locked doors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../level_fixture.h"
#include "bot/bot_tasks.h"
#include "bot/route_planner.h"
#include "platform/core/game_object.h"
#include "player/door_contr_script.h"
#include "player/level_outcome.h"

namespace nl {
namespace {

using namespace level_test;

class Reachability : public LevelFixture, public ::testing::WithParamInterface<int> {
 protected:
  RoutePlanner routes;
  Vec3 start{0};

  void loadLevel(int level) {
    ASSERT_EQ(play.load(std::to_string(level)), "");
    play.frames(2);
    p = play.player();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(routes.build(play.scene(), nav), "");
    start = p->transform().position();
  }
  /// The floor point under a task object (or beside it, if it stands on furniture).
  std::optional<Vec3> spot(const GameObject& o) const {
    const Vec3 at = o.transform().position();
    for (float reach : {1.5f, 2.5f, 3.5f})
      if (auto g = routes.ground(at - Vec3(0, 0.6f, 0), reach)) return g;
    return std::nullopt;
  }
  bool reaches(const Vec3& from, const Vec3& to) const { return routes.reachable(from, to, 2.0f); }
  /// With the key at `keyAt`: every lock reachable from there opens its
  /// door, and the doors it opens may lead to more locks.
  void unlockFrom(const Vec3& keyAt) {
    for (bool opened = true; opened;) {
      opened = false;
      for (std::size_t i = 0; i < routes.doors().size(); ++i) {
        if (!routes.locked(i)) continue;
        const DoorContrScript* door = routes.doors()[i].door.get();
        ASSERT_NE(door, nullptr);
        for (GameObject* lock : play.scene().findAllWithTag("Lock")) {
          if (lock->getComponentInParent<DoorContrScript>() != door) continue;
          const auto stand = routes.ground(BotTasks::lockStand(*lock));
          if (stand && reaches(keyAt, *stand)) {
            routes.suppose(i, false);
            opened = true;
          }
        }
      }
    }
  }
  /// A named task object, shown.
  GameObject* task(std::string_view name) const {
    GameObject* o = play.find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
};

TEST_P(Reachability, TaskIsWithinThePlayersReachWithLockedDoorsShut) {
  const int level = GetParam();
  loadLevel(level);
  const LevelWinRule rule = levelWinRule(level);
  const std::optional<Vec3> from = routes.ground(start);
  ASSERT_TRUE(from) << "the player's start is off the player's ground";

  // The key, if the house has one, opens what it can reach.
  if (GameObject* key = task("Key")) {
    const auto keyAt = spot(*key);
    ASSERT_TRUE(keyAt) << "no floor by the key";
    if (reaches(*from, *keyAt))
      unlockFrom(*keyAt);
    else if (rule.task == WinTask::LockOpened)
      FAIL() << "the key is walled off from the player's start";
  }

  auto leg = [&](std::string_view item, std::string_view goal) {
    GameObject* a = task(item);
    GameObject* b = task(goal);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_NE(b, nullptr) << goal;
    const auto at = spot(*a), to = spot(*b);
    ASSERT_TRUE(at && to) << "no floor by " << item << " or " << goal;
    EXPECT_TRUE(reaches(*from, *at)) << item << " is walled off from the player's start";
    EXPECT_TRUE(reaches(*at, *to)) << goal << " is walled off from " << item;
  };
  switch (rule.task) {
    case WinTask::LockOpened: {
      // Some lock (which wins) stands on ground the key reaches.
      GameObject* key = task("Key");
      ASSERT_NE(key, nullptr);
      const auto keyAt = spot(*key);
      ASSERT_TRUE(keyAt);
      routes.refreshLocks();
      bool any = false;
      for (GameObject* lock : play.scene().findAllWithTag("Lock")) {
        const auto stand = routes.ground(BotTasks::lockStand(*lock));
        any = any || (stand && reaches(*keyAt, *stand));
      }
      EXPECT_TRUE(any) << "no lock can be reached from the key";
      break;
    }
    case WinTask::HomeWithLoot:
      leg("Loot", "Home");
      break;
    case WinTask::Activated:
      leg("ItemForActivate", "ActivateObj");
      break;
    case WinTask::Deactivated:
      leg("ItemForDisactivate", "DisActivateObj");
      break;
    case WinTask::None:
      FAIL() << "level " << level << " has no task";
  }
}

INSTANTIATE_TEST_SUITE_P(Houses, Reachability, ::testing::Range(1, 14),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Level" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace nl
