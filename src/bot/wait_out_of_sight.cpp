// Waiting: the enemy sees all round but for a narrow cone behind it, so a
// patrol heard just ahead is let pass: the bot stands still, out of its line,
// until the footsteps fade, and gives up waiting after a while.

#include <cmath>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/safety_behaviours.h"

namespace nl {

namespace {

constexpr float kNearRoute = 3.0f;  // heard this close to the way ahead
constexpr float kAhead = 8.0f;      // of the next this many metres of the route

}  // namespace

bool WaitOutOfSight::patrolNearRoute(BotContext& c) {
  const EnemyNotice& e = c.senses.enemy();
  if (!e.heard || e.seen || c.senses.chased()) return false;
  const std::vector<Vec3>& route = c.steer.route();
  Vec3 from = c.senses.feet();
  float along = 0;
  for (std::size_t i = c.steer.corner(); i < route.size() && along < kAhead; ++i) {
    const Vec3 to = route[i];
    const Vec2 a(from.x, from.z), b(to.x, to.z), p(e.position.x, e.position.z);
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    if (glm::distance(p, a + ab * t) < kNearRoute && std::abs(e.position.y - to.y) < 2) return true;
    along += std::sqrt(len2);
    from = to;
  }
  return false;
}

void WaitOutOfSight::enter(BotContext& c) {
  since_ = c.senses.now();
}

void WaitOutOfSight::tick(BotContext& c) {
  c.steer.stop(c);
  c.steer.holdView(c);
}

}  // namespace nl
