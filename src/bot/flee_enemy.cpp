// Running when chased: the enemy runs at 5 m/s and the player at 7 while
// stamina lasts, so the bot runs for the place that puts most way between
// them, and away from the enemy rather than past it.

#include <cmath>
#include <vector>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/route_planner.h"
#include "bot/safety_behaviours.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace nl {

namespace {

constexpr float kRechooseSeconds = 1.0f;

}  // namespace

void FleeEnemy::tick(BotContext& c) {
  const float now = c.senses.now();
  const Vec3 feet = c.senses.feet();
  const Vec3 enemy = c.senses.enemy().position;
  if (now - choseAt_ > kRechooseSeconds) {
    choseAt_ = now;
    // Candidates: the doorways (they lead on) and the task's places.
    std::vector<Vec3> places;
    for (const RoutePlanner::Door& d : c.routes.doors()) {
      places.push_back(d.position + d.forward * 1.5f);
      places.push_back(d.position - d.forward * 1.5f);
    }
    for (const char* name : {"Home", "Loot", "Key", "Bed", "ActivateObj", "DisActivateObj"})
      if (GameObject* o = c.scene.find(name)) places.push_back(o->transform().position());
    float best = -1e9f;
    bool found = false;
    for (const Vec3& at : places) {
      const std::optional<Vec3> g = c.routes.ground(at);
      if (!g) continue;
      std::optional<RoutePath> path = c.routes.path(feet, *g, 2.0f);
      if (!path || !path->complete || path->points.size() < 2) continue;
      const float length = path->length();
      if (length < 3) continue;
      // The first leg must not lead towards the enemy.
      const Vec3 first = path->points[1] - feet;
      const Vec3 toEnemy = enemy - feet;
      const float towards = glm::dot(glm::normalize(Vec2(first.x, first.z) + 1e-6f),
                                     glm::normalize(Vec2(toEnemy.x, toEnemy.z) + 1e-6f));
      if (towards > 0.5f && glm::length(Vec2(toEnemy.x, toEnemy.z)) < 10) continue;
      const float score = glm::distance(*g, enemy) - 0.3f * length - 4 * std::max(towards, 0.0f);
      if (score > best) {
        best = score;
        refuge_ = *g;
        found = true;
      }
    }
    if (!found) refuge_ = feet + (feet - enemy);
  }
  if (c.steer.goTo(c, refuge_, 0.5f, true) != BotSteering::Progress::Moving) choseAt_ = -1e9f;
}

}  // namespace nl
