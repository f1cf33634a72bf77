// Waiting: the enemy sees all round but for a narrow cone behind it, and
// through doors, so only walls hide the player. While the enemy is near (in
// view lately or its footsteps heard) the bot does not step where its line
// would reach: it stands behind the wall that hides it, or steps behind the
// nearest one, and lets the patrol pass.

#include <algorithm>
#include <cmath>
#include <vector>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/enemy_model.h"
#include "bot/route_planner.h"
#include "bot/safety_behaviours.h"

namespace nl {

namespace {

constexpr float kFresh = 3.0f;      // seen or close longer ago than this: no wait (s)
constexpr float kLost = 8.0f;       // not noticed this long: where it is is anyone's guess (s)
constexpr float kWalkPace = 4.2f;   // the player's walk (m/s)
constexpr float kNearRoute = 3.0f;  // heard this close to the way ahead
constexpr float kAhead = 6.0f;      // of the next this many metres of the route
constexpr float kSample = 1.0f;     // the way ahead is checked every metre
constexpr float kCheckSeconds = 0.2f;
constexpr float kCoverSeconds = 1.0f;
constexpr float kBackOff = 6.5f;  // its steps this near: back off

}  // namespace

bool WaitOutOfSight::exposedAt(BotContext& c, const Vec3& centre, float ahead) {
  const float now = c.senses.now();
  for (const float t : {ahead, ahead + 1.0f})
    if (c.senses.inSightFrom(c.model.expected(now, t), centre)) return true;
  return false;
}

bool WaitOutOfSight::wanted(BotContext& c) {
  const EnemyModel& m = c.model;
  const EnemyNotice& e = c.senses.enemy();
  const float now = c.senses.now();
  if (!m.known() || m.age(now) > kLost || c.senses.chased()) return false;
  // Seen or close lately. Its mark on the minimap far off starts no wait: a
  // patrol 10 m off behind walls is no reason to stand in the open.
  if (now - e.closeOrSeenAt > kFresh) return false;
  // Where it stands now and where its walk takes it over the next moments.
  if (exposedAt(c, c.senses.position(), 0)) return true;
  const Vec3 up(0, c.senses.centreHeight(), 0);
  const std::vector<Vec3>& route = c.steer.route();
  Vec3 from = c.senses.feet();
  float along = 0;
  float nextSample = kSample;
  for (std::size_t i = c.steer.corner(); i < route.size() && along < kAhead; ++i) {
    const Vec3 to = route[i];
    const Vec2 a(from.x, from.z), b(to.x, to.z), p(e.position.x, e.position.z);
    if (e.close && segmentDistance(p, a, b) < kNearRoute && std::abs(e.position.y - to.y) < 2)
      return true;
    const float len = glm::distance(a, b);
    while (nextSample <= along + len && nextSample <= kAhead) {
      const float t = len > 1e-4f ? (nextSample - along) / len : 1.0f;
      // The player gets there at a walk; it may be seen there a little after.
      if (exposedAt(c, glm::mix(from, to, t) + up, nextSample / kWalkPace)) return true;
      nextSample += kSample;
    }
    along += len;
    from = to;
  }
  return false;
}

void WaitOutOfSight::enter(BotContext& c) {
  since_ = c.senses.now();
  checkedAt_ = -1e9f;
  coverAt_ = -1e9f;
  hasCover_ = false;
}

void WaitOutOfSight::tick(BotContext& c) {
  const float now = c.senses.now();
  const Vec3 enemy = c.model.expected(now, 0);
  const Vec3 feet = c.senses.feet();
  const float away = glm::distance(feet, enemy);
  if (now - checkedAt_ > kCheckSeconds) {
    // In its line now, or soon where its walk takes it.
    exposed_ = exposedAt(c, c.senses.position(), 0) || exposedAt(c, c.senses.position(), 2.0f);
    // In its line: the nearest place a wall hides. Behind a wall but with
    // its steps coming near: back off to a hidden place farther from it, as
    // a patrol that walks round the corner sees the player at once.
    const bool near = away < kBackOff;
    if ((exposed_ || near) && (!hasCover_ || now - coverAt_ > kCoverSeconds)) {
      coverAt_ = now;
      const Vec3 up(0, c.senses.centreHeight(), 0);
      std::vector<Vec3> hidden;
      // In its line with nowhere hidden all along its walk: a place out of
      // its line for now beats standing in it.
      std::vector<Vec3> hiddenNow;
      const float step = exposed_ ? 1.5f : 2.0f;
      for (int ring = 1; ring <= 3; ++ring) {
        const float r = step * static_cast<float>(ring) + (exposed_ ? 0.0f : 1.0f);
        for (int k = 0; k < 12 && hidden.size() < 8; ++k) {
          const float a = glm::radians(30.0f * static_cast<float>(k));
          const std::optional<Vec3> g =
              c.routes.ground(feet + Vec3(r * std::sin(a), 0, r * std::cos(a)), 0.8f);
          if (!g || std::abs(g->y - feet.y) > 1.5f) continue;
          const float from = glm::distance(*g, enemy);
          if (from < away + (exposed_ ? -1.0f : 2.0f)) continue;
          // Out of its line now and as it walks on.
          if (exposedAt(c, *g + up, 0)) continue;
          if (!exposedAt(c, *g + up, 2.0f) && !exposedAt(c, *g + up, 4.0f))
            hidden.push_back(*g);
          else if (exposed_ && hiddenNow.size() < 8)
            hiddenNow.push_back(*g);
        }
      }
      hasCover_ = false;
      float best = -1e9f;
      if (hidden.empty()) hidden = hiddenNow;
      for (const Vec3& g : hidden) {
        const std::optional<RoutePath> path = c.routes.path(feet, g, 1.0f);
        if (!path || !path->complete) continue;
        // Not past it on the way.
        if (closestApproach(*path, enemy) < std::min(away, kBackOff) - 1.0f) continue;
        const float score =
            exposed_ ? -path->length() : glm::distance(g, enemy) - 0.3f * path->length();
        if (score <= best) continue;
        best = score;
        cover_ = g;
        hasCover_ = true;
      }
    }
    checkedAt_ = now;
  }
  if ((exposed_ || away < kBackOff) && hasCover_) {
    if (c.steer.goTo(c, cover_, 0.3f, exposed_) == BotSteering::Progress::Moving) return;
    hasCover_ = false;
  }
  c.steer.stop(c);
  // Face where it was, so that it is seen the moment it comes round.
  const Vec3 d = enemy - feet;
  c.steer.turnTo(c, headingOf(d), 0);
}

}  // namespace nl
