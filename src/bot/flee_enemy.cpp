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
constexpr int kMostCandidates = 14;  // path queries per choice; the bot's frame budget is small
constexpr float kGrid = 3.0f;        // spacing of the open-floor candidates (m)

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, a + ab * t);
}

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

/// Closest the path comes to `p` on the ground, after its first metre.
float closestApproach(const RoutePath& path, const Vec3& p) {
  float best = 1e9f;
  const Vec2 q(p.x, p.z);
  for (std::size_t i = 1; i < path.points.size(); ++i) {
    const Vec3& a = path.points[i - 1];
    const Vec3& b = path.points[i];
    best = std::min(best, segmentDistance(q, Vec2(a.x, a.z), Vec2(b.x, b.z)));
  }
  return best;
}

}  // namespace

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
    // Open floor round about, on the player's storey, farther from the enemy than the player is.
    for (float dx = -3 * kGrid; dx <= 3 * kGrid; dx += kGrid)
      for (float dz = -3 * kGrid; dz <= 3 * kGrid; dz += kGrid)
        places.push_back(feet + Vec3(dx, 0, dz));
    std::vector<Vec3> pick;
    for (const Vec3& at : places) {
      if (glm::distance(Vec2(at.x, at.z), Vec2(enemy.x, enemy.z)) <
          glm::distance(Vec2(feet.x, feet.z), Vec2(enemy.x, enemy.z)) + 2)
        continue;
      pick.push_back(at);
    }
    // The farthest from the enemy first, as many as the budget allows.
    std::sort(pick.begin(), pick.end(), [&](const Vec3& a, const Vec3& b) {
      return glm::distance(a, enemy) > glm::distance(b, enemy);
    });
    if (pick.size() > kMostCandidates) pick.resize(kMostCandidates);
    float best = -1e9f;
    bool found = false;
    float bestCornered = -1e9f;
    Vec3 cornered = feet;
    for (const Vec3& at : pick) {
      const std::optional<Vec3> g = c.routes.ground(at);
      if (!g) continue;
      std::optional<RoutePath> path = c.routes.path(feet, *g, 2.0f);
      if (!path || !path->complete || path->points.size() < 2) continue;
      const float length = path->length();
      if (length < 3) continue;
      // Never past the enemy: a path that leads near it is no way out.
      const float near = closestApproach(*path, enemy);
      if (near < 3.5f) {
        // Cornered: failing a way out, the way that keeps farthest from it.
        if (near > bestCornered) {
          bestCornered = near;
          cornered = *g;
        }
        continue;
      }
      const float score = glm::distance(*g, enemy) + 0.5f * std::min(near, 8.0f) - 0.2f * length -
                          8.0f * static_cast<float>(shutDoorsOn(c.routes, *path));
      if (score > best) {
        best = score;
        refuge_ = *g;
        found = true;
      }
    }
    if (!found) refuge_ = cornered;
  }
  const auto prog = c.steer.goTo(c, refuge_, 0.8f, true);
  if (prog != BotSteering::Progress::Moving) choseAt_ = -1e9f;
}

}  // namespace nl
