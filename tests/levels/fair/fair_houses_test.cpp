// What every house owes the player, checked on all thirteen levels headless:
// an idle player is not seen for the first 10 s; the first stretch of the way
// in is out of the line of the enemy's start and first patrol point; the
// enemy walks its whole patrol; no trigger volume (door leaf, zone, bed,
// floor volume) hides a player in the open; every lock in reach and in view
// offers its button; a locked door never opens through the button of another
// door; and the tasks window tells the level's own task.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "../level_fixture.h"
#include "bot/route_planner.h"
#include "enemy/enemy_control.h"
#include "level_ui/ui_controller.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"

namespace nl {
namespace {

using namespace level_test;

/// The tasks window's text of a level that has none of its own.
constexpr std::string_view kGenericTask = "Find what the house hides, and get out unseen.";

struct FairRow {
  int level;
};

void PrintTo(const FairRow& r, std::ostream* os) {
  *os << "level " << r.level;
}

class FairHouse : public LevelFixture, public ::testing::WithParamInterface<FairRow> {
 protected:
  EnemyControl* enemy = nullptr;
  NavMeshAgent* agent = nullptr;

  /// Loads the level and runs its first frame; `ghost` makes the enemy's
  /// first look already find the player in ghost mode.
  void load(bool ghost = false) {
    ASSERT_EQ(play.load(std::to_string(GetParam().level)), "");
    ASSERT_TRUE(nav.hasMesh());
    GameObject* enemyObject = play.find("Enemy");
    if (ghost && enemyObject) enemyObject->setActive(false);
    play.frames(1);  // every component's first frame
    p = play.player();
    ASSERT_NE(p, nullptr);
    if (ghost && enemyObject) {
      p->m_GhostMode = true;
      enemyObject->setActive(true);
    }
    ASSERT_NE(p->m_UiController, nullptr) << "the player's set-up failed";
    enemy = play.get<EnemyControl>("Enemy");
    ASSERT_NE(enemy, nullptr) << "a house has an enemy";
    agent = enemy->gameObject().getComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
  }

  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (const auto& o : play.scene().objects())
      if (o->activeInHierarchy())
        for (T* c : o->getComponents<T>()) out.push_back(c);
    return out;
  }

  bool partOf(const Transform& t, const Transform& root) const {
    return &t == &root || t.isChildOf(root);
  }
  Vec3 eye() const { return enemy->transform().position() + Vec3(0, EnemyControl::kEyeHeight, 0); }
  /// Nothing solid stands between the enemy's eye and the player: the line
  /// the enemy's sight is meant to follow, triggers left out by definition.
  bool clearLine() {
    const Vec3 to = p->transform().position() - eye();
    const float length = glm::length(to);
    const auto solid =
        play.physics().raycast(eye(), to, length, enemy->sightMask(), TriggerMode::Ignore);
    return !solid || partOf(solid->transform(), p->transform());
  }
  /// Puts the enemy (its patrol held) on the mesh at `spot`, facing the player.
  bool placeEnemy(const Vec3& spot) {
    if (!agent->warp(spot)) return false;
    agent->setDestination(agent->transform().position());
    const Vec3 d = p->transform().position() - enemy->transform().position();
    enemy->transform().setRotation(angleAxis(glm::degrees(std::atan2(d.x, d.z)), Vec3(0, 1, 0)));
    play.physics().syncTransforms();
    return true;
  }
  /// One frame of the enemy's look with its chase state cleared: true when it
  /// sighted the player.
  bool sightedNow() {
    enemy->isAlerted = false;
    enemy->isPursuing = false;
    p->m_IsChased = false;
    enemy->setEnabled(true);
    play.frames(1);
    enemy->setEnabled(false);  // no chase while the player is moved on
    return enemy->isAlerted;
  }
  static std::string str(const Vec3& v) { return glm::to_string(v); }
};

TEST_P(FairHouse, IdlePlayerIsNotSightedForTenSeconds) {
  ASSERT_NO_FATAL_FAILURE(load());
  const bool seen = play.runUntil([&] { return enemy->isAlerted || p->m_IsCaught; }, 10);
  EXPECT_FALSE(seen) << "sighted after " << play.engine().time().time() << " s, enemy at "
                     << str(enemy->transform().position()) << ", player at "
                     << str(p->transform().position());
}

// The player's way from the start towards the first thing the task needs,
// over its first 6 m (in at the door and a few steps on, under two seconds'
// walk), seen from where the enemy stands at first and from the first patrol
// point it makes for, all round and through doors: no point of it may lie in
// their line. A house that fails this loses a player who walks straight in,
// whatever the seed.
TEST_P(FairHouse, FirstStretchOfTheWayInIsOutOfTheEnemysFirstSight) {
  constexpr float kStretch = 6.0f;
  constexpr float kStep = 0.5f;
  ASSERT_NO_FATAL_FAILURE(load());
  RoutePlanner routes;
  ASSERT_EQ(routes.build(play.scene(), nav), "");
  GameObject* item = nullptr;
  for (const char* name : {"Key", "Loot", "ItemForActivate", "ItemForDisactivate"})
    if ((item = play.find(name)) != nullptr) break;
  ASSERT_NE(item, nullptr) << "the house has no task object";
  const std::optional<Vec3> from = routes.ground(p->transform().position());
  std::optional<Vec3> to;
  for (const float reach : {1.5f, 2.5f, 3.5f})
    if (!to) to = routes.ground(item->transform().position() - Vec3(0, 0.6f, 0), reach);
  ASSERT_TRUE(from && to);
  const std::optional<RoutePath> way = routes.path(*from, *to, 2.0f);
  ASSERT_TRUE(way && way->complete && way->points.size() >= 2)
      << item->name() << " is out of the player's reach";

  ASSERT_FALSE(enemy->waypoints.empty());
  std::vector<std::pair<std::string, Vec3>> lookouts{{"its start", enemy->transform().position()}};
  lookouts.emplace_back(enemy->waypoints[0]->name(), enemy->waypoints[0]->transform().position());
  const LayerMask mask = enemy->sightMask();
  // Only walls and furniture count: the two bodies are taken out.
  enemy->gameObject().setActive(false);
  p->gameObject().setActive(false);
  play.physics().syncTransforms();
  const auto inLine = [&](const Vec3& eyeAt, const Vec3& centre) {
    const Vec3 d = centre - eyeAt;
    const float length = glm::length(d);
    if (length > enemy->sightDistance) return false;
    for (const RaycastHit& hit :
         play.physics().raycastAll(eyeAt, d / length, length, mask, TriggerMode::Hit))
      if (!hit.collider->isTrigger) return false;
    return true;
  };
  float along = 0;
  float next = 0;
  for (std::size_t i = 1; i < way->points.size() && next <= kStretch; ++i) {
    const Vec3 a = way->points[i - 1], b = way->points[i];
    const float length = glm::distance(a, b);
    for (; next <= along + length && next <= kStretch; next += kStep) {
      const float t = length > 1e-4f ? (next - along) / length : 1.0f;
      const Vec3 centre = glm::mix(a, b, t) + Vec3(0, kPlayerCentre, 0);
      for (const auto& [what, at] : lookouts)
        EXPECT_FALSE(inLine(at + Vec3(0, EnemyControl::kEyeHeight, 0), centre))
            << "the way in at " << str(centre) << " (" << next << " m) is in line of " << what
            << " at " << str(at);
    }
    along += length;
  }
  EXPECT_GT(next, 2.0f) << "a way too short to check";
}

TEST_P(FairHouse, EnemyReachesEveryPatrolPoint) {
  ASSERT_NO_FATAL_FAILURE(load(true));
  const std::size_t n = enemy->waypoints.size();
  ASSERT_GE(n, 2u);
  std::vector<float> closest(n, 1e9f);
  const auto allReached = [&] {
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
      closest[i] = std::min(closest[i], glm::distance(enemy->transform().position(),
                                                      enemy->waypoints[i]->transform().position()));
      all = all && closest[i] < EnemyControl::kWaypointReach;
    }
    return all;
  };
  EXPECT_TRUE(play.runUntil(allReached, 240));
  for (std::size_t i = 0; i < n; ++i)
    EXPECT_LT(closest[i], EnemyControl::kWaypointReach)
        << enemy->waypoints[i]->name() << " at " << str(enemy->waypoints[i]->transform().position())
        << " never reached; the enemy ended at " << str(enemy->transform().position())
        << ", heading for point " << enemy->waypointIndex;
}

// The player stands inside each trigger volume of the house (and behind each
// closed door) with a clear line to the enemy: it must be seen every time.
TEST_P(FairHouse, NoTriggerVolumeHidesThePlayer) {
  ASSERT_NO_FATAL_FAILURE(load());
  enemy->setEnabled(false);
  struct Stand {
    std::string what;
    Vec3 player;
    std::vector<Vec3> enemySpots;
  };
  std::vector<Stand> stands;
  for (const DoorContrScript* door : all<DoorContrScript>()) {
    const Vec3 at = door->transform().position();
    const Vec3 f = door->transform().forward();
    for (const float side : {1.0f, -1.0f})
      stands.push_back({"behind door " + door->gameObject().name(),
                        at + f * (1.2f * side),
                        {at - f * (4.0f * side)}});
  }
  for (const Collider* c : all<Collider>()) {
    if (!c->isTrigger || partOf(c->transform(), p->transform()) ||
        partOf(c->transform(), enemy->transform()))
      continue;
    const Vec3 at = c->transform().position();
    Stand s{"in trigger " + c->gameObject().name(), at, {}};
    for (int i = 0; i < 12; ++i) {
      const float a = glm::radians(30.0f * static_cast<float>(i));
      s.enemySpots.push_back(at + 5.5f * Vec3(std::sin(a), 0, std::cos(a)));
    }
    stands.push_back(s);
  }
  int checked = 0;
  for (const Stand& s : stands) {
    const std::optional<Vec3> spot = standingSpot(s.player);
    if (!spot || std::abs(spot->y - floorUnder(s.player)) > 0.3f) continue;
    moveTo(*spot);
    for (const Vec3& e : s.enemySpots) {
      const std::optional<Vec3> es = nav.samplePosition(Vec3(e.x, floorUnder(*spot), e.z), 0.6f);
      if (!es || std::abs(es->y - spot->y) > 0.3f || !placeEnemy(*es) || !clearLine()) continue;
      ++checked;
      EXPECT_TRUE(sightedNow()) << "player " << s.what << " at " << str(p->transform().position())
                                << " unseen from " << str(enemy->transform().position());
      break;
    }
  }
  EXPECT_GE(checked, 3) << "too few places to look from";
  EXPECT_FALSE(p->m_IsCaught);
}

// From every spot of a coarse grid in front of a lock, within reach and with
// nothing solid in between, the lock offers its button to a player with the key.
TEST_P(FairHouse, EveryLockInReachAndViewShowsItsButton) {
  ASSERT_NO_FATAL_FAILURE(load());
  enemy->gameObject().setActive(false);
  p->m_HasKey = true;
  const std::vector<GameObject*> locks = play.scene().findAllWithTag("Lock");
  for (GameObject* lock : locks) {
    const Vec3 at = lock->transform().position();
    const Vec3 f = lock->transform().forward();
    const Vec3 r = lock->transform().right();
    int inReach = 0;
    for (float ahead = 0.5f; ahead <= 2.5f; ahead += 0.5f) {
      for (float across = -2.0f; across <= 2.0f; across += 0.5f) {
        const std::optional<Vec3> spot = standingSpot(at + f * ahead + r * across);
        if (!spot ||
            glm::distance(Vec2(spot->x, spot->z), Vec2(at.x, at.z) + Vec2(f.x, f.z) * ahead +
                                                      Vec2(r.x, r.z) * across) > 0.2f)
          continue;
        moveTo(*spot);
        play.lookAt(at);
        play.frames(1);
        const Vec3 camera = p->m_LookRay.origin;
        if (glm::distance(camera, at) > 2.4f) continue;
        const auto seen =
            play.physics().raycast(camera, at - camera, 2.5f,
                                   LayerMask{~p->m_LockRayIgnoreMask.bits}, TriggerMode::Ignore);
        if (!seen || &seen->gameObject() != lock) continue;
        ++inReach;
        EXPECT_TRUE(p->m_UiController->openLockButton->activeSelf())
            << lock->transform().parent()->parent()->gameObject().name() << "'s lock from "
            << str(*spot);
      }
    }
    EXPECT_GT(inReach, 0) << "no spot reaches the lock at " << str(at);
  }
}

// Looking from a usable door to a locked one, the door button goes away and
// neither the button nor the use key opens the locked door.
TEST_P(FairHouse, LockedDoorNeverOpensByRetargeting) {
  ASSERT_NO_FATAL_FAILURE(load());
  enemy->gameObject().setActive(false);
  std::vector<DoorContrScript*> locked, usable;
  for (DoorContrScript* d : all<DoorContrScript>()) (d->isUsable ? usable : locked).push_back(d);
  const auto leaf = [&](const DoorContrScript* d) {
    return d->transform().position() + Vec3(0, 1.2f, 0);
  };
  for (DoorContrScript* l : locked) {
    SCOPED_TRACE(l->gameObject().name());
    // Straight at the locked door: no button, the key does nothing.
    const Vec3 front = l->transform().position() + l->transform().forward() * 1.3f;
    if (const auto spot = standingSpot(front)) {
      moveTo(*spot);
      play.lookAt(leaf(l));
      play.frames(2);
      EXPECT_FALSE(p->m_UiController->doorButton->activeSelf());
      play.keyDown("e");
      play.frames(1);
      play.keyUp("e");
      play.frames(1);
      EXPECT_FALSE(l->isOpen);
    }
    // From a usable door within reach, turning to the locked one.
    for (DoorContrScript* u : usable) {
      const Vec3 mid = (l->transform().position() + u->transform().position()) * 0.5f;
      if (glm::distance(l->transform().position(), u->transform().position()) > 4.2f) continue;
      for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        const std::optional<Vec3> spot =
            standingSpot(mid + 0.8f * Vec3(std::sin(a), 0, std::cos(a)));
        if (!spot) continue;
        moveTo(*spot);
        play.lookAt(leaf(u));
        play.frames(1);
        if (p->m_TargetDoor != u) continue;
        ASSERT_TRUE(p->m_UiController->doorButton->activeSelf());
        play.lookAt(leaf(l));
        play.frames(1);
        EXPECT_FALSE(p->m_UiController->doorButton->activeSelf()) << "from " << str(*spot);
        EXPECT_FALSE(play.click("DoorButton"));
        play.keyDown("e");
        play.frames(1);
        play.keyUp("e");
        play.frames(1);
        EXPECT_FALSE(l->isOpen) << "opened from " << str(*spot);
      }
    }
  }
}

TEST_P(FairHouse, TasksWindowTellsTheLevelsOwnTask) {
  ASSERT_NO_FATAL_FAILURE(load());
  play.frames(2);
  ASSERT_TRUE(play.click("TasksButton"));
  play.frames(2);
  const GameObject* body = play.find("Canvas/TasksWindow/Body");
  ASSERT_NE(body, nullptr);
  const std::string& text = body->getComponent<Text>()->text;
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text, kGenericTask);
}

INSTANTIATE_TEST_SUITE_P(Levels, FairHouse,
                         ::testing::Values(FairRow{1}, FairRow{2}, FairRow{3}, FairRow{4},
                                           FairRow{5}, FairRow{6}, FairRow{7}, FairRow{8},
                                           FairRow{9}, FairRow{10}, FairRow{11}, FairRow{12},
                                           FairRow{13}),
                         [](const ::testing::TestParamInfo<FairRow>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace nl
