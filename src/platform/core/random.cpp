/*
 * Draws floats, integers and points in the unit ball from one engine, so each draw affects those
 * after it.
 */
#include "platform/core/random.h"

#include <cmath>

namespace nl {

float Random::range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // Drawing on a closed grid of 2^24 steps makes both ends reachable.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
  const double t = static_cast<double>(d(engine_)) / kSteps;
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

int Random::range(int lo, int hi) {
  // The upper end is excluded: (0, 3) gives 0, 1 or 2. An empty range returns lo without drawing.
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(engine_);
}

Vec3 Random::insideUnitSphere() {
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  for (;;) {
    const Vec3 p(d(engine_), d(engine_), d(engine_));
    // Points outside the ball are redrawn, which keeps the spread uniform.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace nl
