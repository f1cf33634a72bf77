// Hiding: a hidden player is never sighted nor caught, so when the enemy
// chases close by, the nearest bed is the safest place; the bot leaves it
// once the chase music has stopped and the enemy has not been noticed for a
// while.

#include <algorithm>
#include <cmath>
#include <limits>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/bot_tasks.h"
#include "bot/enemy_model.h"
#include "bot/route_planner.h"
#include "bot/safety_behaviours.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "player/first_person_controller.h"
#include "player/hiding_cam.h"

namespace nl {

namespace {

constexpr float kQuietSeconds = 5.0f;  // nothing noticed this long: the enemy has gone
constexpr float kLeastHidden = 3.0f;
constexpr float kRunSpeed = 6.5f;  // the player's, stamina running low on the way
constexpr float kChaseSpeed = 5.0f;
constexpr float kCatchReach = 3.2f;
constexpr float kLeaveNear = 5.0f;      // an enemy heard nearer than this is waited out
constexpr float kStoodClose = 5.5f;     // its steps stopped this near: it stands there
constexpr float kLongestStand = 60.0f;  // it walks on at last, and its steps say so (s)
constexpr float kStepOut = 1.4f;        // from a stand point to the floor just out of the zone (m)

/// The way comes within `within` of `p` on the ground, after its first metre.
bool passesNear(const RoutePath& path, const Vec3& p, float within) {
  const Vec2 q(p.x, p.z);
  float along = 0;
  for (std::size_t i = 1; i < path.points.size(); ++i) {
    const Vec2 a(path.points[i - 1].x, path.points[i - 1].z);
    const Vec2 b(path.points[i].x, path.points[i].z);
    along += glm::distance(a, b);
    if (along > 1 && segmentDistance(q, a, b) < within && std::abs(p.y - path.points[i].y) < 2)
      return true;
  }
  return false;
}

/// Where the patrol model puts the enemy while the player runs the way, it
/// would have a clear line to the player somewhere on it.
bool seenOnTheWay(BotContext& c, const RoutePath& path) {
  if (!c.model.known()) return false;
  const float now = c.senses.now();
  const Vec3 up(0, c.senses.centreHeight(), 0);
  float along = 0;
  for (std::size_t i = 1; i < path.points.size(); ++i) {
    const Vec3& a = path.points[i - 1];
    const Vec3& b = path.points[i];
    const float len = glm::distance(a, b);
    for (float s = 0; s < len; s += 1.0f) {
      const Vec3 at = glm::mix(a, b, len > 1e-4f ? s / len : 0.0f) + up;
      if (c.senses.inSightFrom(c.model.expected(now, (along + s) / kRunSpeed), at)) return true;
    }
    along += len;
  }
  return c.senses.inSightFrom(c.model.expected(now, along / kRunSpeed), path.points.back() + up);
}

}  // namespace

GameObject* HideInBed::nearestBed(BotContext& c, float maxLength, Vec3* stand, bool standing,
                                  bool unseen) {
  GameObject* best = nullptr;
  float bestLength = maxLength;
  const EnemyNotice& e = c.senses.enemy();
  // A chasing enemy comes from where it was last noticed, however long ago.
  const bool enemyNear = e.known && (c.senses.chased() || c.senses.now() - e.noticedAt < 2.0f);
  const Vec3 feet = c.senses.feet();
  for (const auto& o : c.scene.objects()) {
    if (o->name() != "Bed" || !o->activeInHierarchy() || !o->getComponent<HidingCam>()) continue;
    // The floor beside the bed or at its foot, inside its zone: the top of
    // the frame is ground of its own that no way reaches.
    const Transform& t = o->transform();
    for (const Vec2 local : {Vec2(0.85f, 0.3f), Vec2(-0.85f, 0.3f), Vec2(0, 1.3f),
                             Vec2(0.85f, -0.5f), Vec2(-0.85f, -0.5f)}) {
      const Vec3 at = t.position() + t.right() * local.x + t.forward() * local.y;
      const std::optional<Vec3> g = c.routes.ground(at + Vec3(0, 0.2f, 0), 0.35f);
      if (!g || std::abs(g->y - t.position().y) > 0.3f) continue;
      std::optional<RoutePath> path = c.routes.path(feet, *g, 2.0f);
      if (!path || !path->complete || path->length() >= bestLength) continue;
      if (enemyNear && passesNear(*path, e.position, standing ? 3.5f : 2.5f)) continue;
      // A chasing enemy (5 m/s) must not come within reach before the
      // player (7 m/s while stamina lasts) is in; it runs round the walls
      // as the player does.
      if (enemyNear && c.senses.chased() && !standing) {
        float theirs = glm::distance(*g, e.position);
        if (const std::optional<Vec3> from = c.routes.ground(e.position - Vec3(0, 0.9f, 0), 2.0f))
          if (const std::optional<RoutePath> p = c.routes.path(*from, *g, 2.0f); p && p->complete)
            theirs = p->length();
        if (path->length() / kRunSpeed > (theirs - kCatchReach) / kChaseSpeed) continue;
      }
      if (unseen && seenOnTheWay(c, *path)) continue;
      bestLength = path->length();
      best = o.get();
      if (stand) *stand = *g;
    }
  }
  return best;
}

void HideInBed::enter(BotContext& c) {
  finished_ = false;
  steppingOut_ = steppedOut_ = false;
  wasHidden_ = c.senses.player().m_IsHidden;
  if (!wasHidden_)
    bed_ = nearestBed(c, std::numeric_limits<float>::max(), &stand_, standing_, unseen_);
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
    // Out once the chase is over and the enemy has gone, or is heard only
    // behind a wall and not close.
    const EnemyNotice& e = c.senses.enemy();
    // Under the blanket there is no map: only its steps tell. Steps that
    // fell silent close by are an enemy standing at a patrol point, not one
    // that has gone; it walks on within seconds and is heard again.
    const float lastAway = glm::distance(e.position, c.senses.feet());
    const bool stoodClose = lastAway < kStoodClose && now - e.noticedAt < kLongestStand;
    const bool away =
        !stoodClose &&
        (now - e.noticedAt > kQuietSeconds ||
         (lastAway > kLeaveNear && !c.senses.inSightFrom(e.position, c.senses.position())));
    const bool quiet = !c.senses.chased() && away;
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
  // The hide button comes up on walking into the zone: a player still in it
  // since the last hide steps out and back in once, when chased. A bed only
  // waited in is given up instead: an enemy that keeps about it (a patrol
  // point close by) would keep the player in it for ever.
  if (steppingOut_) {
    if (c.steer.goTo(c, out_, 0.3f, true) == BotSteering::Progress::Moving) return;
    steppingOut_ = false;
    steppedOut_ = true;
    return;
  }
  if (c.steer.goTo(c, stand_, 0.3f, true) == BotSteering::Progress::Moving) return;
  const Vec3 bedAt = bed->transform().position();
  const Vec3 outward = Vec3(stand_.x - bedAt.x, 0, stand_.z - bedAt.z);
  std::optional<Vec3> out;
  if (!steppedOut_ && !unseen_ && glm::dot(outward, outward) > 1e-4f)
    out = c.routes.ground(stand_ + glm::normalize(outward) * kStepOut, 0.5f);
  if (out && c.routes.reachable(c.senses.feet(), *out, 0.5f)) {
    out_ = *out;
    steppingOut_ = true;
    return;
  }
  // There, out and back, and no hide button: this bed will not do now.
  finished_ = true;
}

}  // namespace nl
