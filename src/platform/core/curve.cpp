/*
 * Finds the pair of keys around a time and blends between them with a cubic Hermite polynomial,
 * after wrapping or clamping the time to the key range.
 */
#include "platform/core/curve.h"

#include <cmath>

namespace nl {

float Curve::evaluate(float t) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1) return keys[0].y;
  const float t0 = keys.front().x, t1 = keys.back().x;
  if (loop && t1 > t0) {
    t = std::fmod(t - t0, t1 - t0);
    // fmod keeps the sign of its input: with keys from 0 to 2, a time of -0.5 stays -0.5 and
    // becomes 1.5 here.
    if (t < 0) t += t1 - t0;
    t += t0;
  }
  if (t <= t0) return keys.front().y;
  if (t >= t1) return keys.back().y;
  size_t i = 1;
  while (i < keys.size() && keys[i].x < t) ++i;
  const Vec2 a = keys[i - 1], b = keys[i];
  const float span = b.x - a.x;
  if (span <= 0) return b.y;
  // Tangents from the neighbours (or the segment itself at the ends).
  auto slope = [&](size_t k) {
    const size_t lo = k == 0 ? 0 : k - 1;
    const size_t hi = k + 1 < keys.size() ? k + 1 : k;
    const float dt = keys[hi].x - keys[lo].x;
    return dt > 0 ? (keys[hi].y - keys[lo].y) / dt : 0.0f;
  };
  // Slopes are per unit of time but s runs 0 to 1, hence the scaling by span.
  const float m0 = slope(i - 1) * span, m1 = slope(i) * span;
  const float s = (t - a.x) / span, s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.y + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.y +
         (s3 - s2) * m1;
}

}  // namespace nl
