// Running when chased: the enemy runs at 5 m/s and the player at 7 while
// stamina lasts, so the bot runs for the place that puts most way between
// them: away from the enemy rather than past it, and through no shut door
// (opening one costs the lead a chase needs).

#include <algorithm>
#include <cmath>
#include <vector>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/route_planner.h"
#include "bot/safety_behaviours.h"
#include "platform/core/game_object.h"

#include "platform/core/scene.h"
#include "player/door_contr_script.h"

namespace nl {

namespace {

constexpr float kRechooseSeconds = 1.5f;
constexpr int kMostCandidates = 12;  // path queries per choice; the bot's frame budget is small
constexpr float kGrid = 3.0f;        // spacing of the open-floor candidates (m)
constexpr float kKeepBonus = 3.0f;   // score a new refuge must beat the old one by
constexpr float kYardCost = 15.0f;
constexpr float kWindowEnd = 4.0f;    // the chase's last seconds (s)
constexpr float kHiddenBonus = 8.0f;  // score of a refuge out of its line then
constexpr float kRunPace = 6.5f;      // the player's, stamina running low (m/s)

/// Shut doors the path runs through.
int shutDoorsOn(const RoutePlanner& routes, const RoutePath& path) {
  int n = 0;
  for (const RoutePlanner::Door& d : routes.doors()) {
    const DoorContrScript* door = d.door.get();
    if (!door || door->isOpen) continue;
    const Vec2 at(d.position.x, d.position.z);
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      const Vec3& a = path.points[i - 1];
      const Vec3& b = path.points[i];
      if (std::abs(a.y - d.position.y) < 1.5f &&
          segmentDistance(at, Vec2(a.x, a.z), Vec2(b.x, b.z)) < 0.6f) {
        ++n;
        break;
      }
    }
  }
  return n;
}

}  // namespace

void FleeEnemy::enter(BotContext& c) {
  choseAt_ = -1e9f;
  hasRefuge_ = false;
  failed_.clear();
  movedFrom_ = c.senses.feet();
  movedAt_ = c.senses.now();
}

void FleeEnemy::tick(BotContext& c) {
  const float now = c.senses.now();
  const Vec3 feet = c.senses.feet();
  const Vec3 enemy = c.senses.enemy().position;
  if (now - choseAt_ > kRechooseSeconds) {
    choseAt_ = now;
    std::vector<Vec3> places;
    for (const RoutePlanner::Door& d : c.routes.doors()) {
      places.push_back(d.position + d.forward * 1.5f);
      places.push_back(d.position - d.forward * 1.5f);
    }
    // Open floor round about, on the player's storey, out of the enemy's reach.
    for (float dx = -3 * kGrid; dx <= 3 * kGrid; dx += kGrid)
      for (float dz = -3 * kGrid; dz <= 3 * kGrid; dz += kGrid)
        places.push_back(feet + Vec3(dx, 0, dz));
    // On the ground (the grid reaches past the house's edges), then the
    // farthest from the enemy first, as many as the budget allows.
    std::vector<Vec3> pick;
    for (const Vec3& at : places) {
      if (glm::distance(Vec2(at.x, at.z), Vec2(enemy.x, enemy.z)) < 4) continue;
      if (const std::optional<Vec3> g = c.routes.ground(at)) pick.push_back(*g);
    }
    std::sort(pick.begin(), pick.end(), [&](const Vec3& a, const Vec3& b) {
      return glm::distance(a, enemy) > glm::distance(b, enemy);
    });
    if (pick.size() > kMostCandidates) pick.resize(kMostCandidates);
    // The place the player reaches well before the enemy does, by the
    // ground each of them has to run (it runs the shortest way to the
    // player): round a loop rather than into a room with one door.
    float best = -1e9f;
    bool found = false;
    const std::optional<Vec3> enemyGround = c.routes.ground(enemy - Vec3(0, 0.9f, 0), 2.0f);
    // The refuge run for so far is kept unless another is plainly better:
    // every turn of the view costs the run button its straight line.
    const bool keep = hasRefuge_ && glm::distance(feet, refuge_) > 1.5f;
    if (keep) pick.insert(pick.begin(), refuge_);
    const Vec3 old = refuge_;
    // Out of the house the yard is a dead end with the enemy at its door.
    const bool inside = c.senses.underRoof(feet);
    for (const Vec3& at : pick) {
      const std::optional<Vec3> g = at;
      const bool failed = std::any_of(failed_.begin(), failed_.end(),
                                      [&](const Vec3& f) { return glm::distance(f, *g) < 1.5f; });
      if (failed) continue;
      std::optional<RoutePath> path = c.routes.path(feet, *g, 2.0f);
      if (!path || !path->complete || path->points.size() < 2) continue;
      const float length = path->length();
      if (length < 3) continue;
      float enemyLength = glm::distance(*g, enemy);
      if (enemyGround) {
        const std::optional<RoutePath> theirs = c.routes.path(*enemyGround, *g, 2.0f);
        if (theirs && theirs->complete) enemyLength = theirs->length();
      }
      const float near = closestApproach(*path, enemy);
      const float margin = enemyLength - length;
      const float score = margin + 0.3f * std::min(near, 6.0f) + 0.1f * enemyLength -
                          6.0f * static_cast<float>(shutDoorsOn(c.routes, *path)) -
                          (near < 3.5f ? 20.0f : 0.0f) -
                          (inside && !c.senses.underRoof(*g) ? kYardCost : 0.0f) +
                          (keep && glm::distance(*g, old) < 0.1f ? kKeepBonus : 0.0f);
      // The chase ends with a look: a refuge out of its line by then ends it
      // for good, one in view starts it again.
      const float hiddenBonus =
          windowLeft_ < kWindowEnd && length / kRunPace < windowLeft_ + 1.0f &&
                  !c.senses.inSightFrom(enemy, *g + Vec3(0, c.senses.centreHeight(), 0))
              ? kHiddenBonus
              : 0.0f;
      if (score + hiddenBonus > best) {
        best = score + hiddenBonus;
        refuge_ = *g;
        found = true;
      }
    }
    Vec3 cornered =
        feet +
        glm::normalize(Vec3(feet.x - enemy.x, 0, feet.z - enemy.z) + Vec3(1e-3f, 0, 0)) * 3.0f;
    hasRefuge_ = found;
    if (!found) {
      // Nowhere to run: away from it, and look again at once.
      refuge_ = cornered;
      failed_.clear();
    }
  }
  const auto prog = c.steer.goTo(c, refuge_, 0.8f, true);
  // Held up on the way (a fence the map does not know, a crate): somewhere else.
  if (glm::distance(feet, movedFrom_) > 0.4f) {
    movedFrom_ = feet;
    movedAt_ = now;
  } else if (now - movedAt_ > 0.6f) {
    failed_.push_back(refuge_);
    movedAt_ = now;
    choseAt_ = -1e9f;
  }
  if (prog != BotSteering::Progress::Moving) choseAt_ = -1e9f;
}

}  // namespace nl
