/*
 * Converts between Euler angles and quaternions, builds rotations from an axis or a view
 * direction, and provides small clamp, blend and step helpers. quatFromEuler() and eulerFromQuat()
 * depend on the same Y * X * Z order, so a change to one needs the matching change in the other.
 * Degenerate vectors get a fixed fallback instead of a division by zero.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace nl {

Quat quatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative such as -1e-6 rounds to exactly 360 after the addition, which would leave the
  // half-open range.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 eulerFromQuat(const Quat& q) {
  // Inverse of Y * X * Z: pitch from the forward vector's height, yaw from its
  // ground heading, roll from the right vector.
  const Mat4 m = glm::mat4_cast(glm::normalize(q));
  // glm indexes column first, so this is the negated height of the forward vector: positive pitch
  // looks down.
  const float sx = -m[2][1];
  float x, y, z;
  if (std::abs(sx) < 0.9999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
    // axis, so roll is set to 0 and yaw carries both.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat angleAxis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len <= 0) return Quat(1, 0, 0, 0);
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len <= 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // The cross product vanishes when up is parallel to forward; Z is tried next, then X if forward
  // lies along Z as well.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la <= 1e-9f || lb <= 1e-9f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

float clampf(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
float lerpf(float a, float b, float t) {
  return a + (b - a) * t;
}

float moveTowards(float current, float target, float maxDelta) {
  // Snaps to the target rather than overshooting: from 9 towards 10 with a step of 3 gives 10.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len == 0) return target;
  return current + d / len * maxDelta;
}

}  // namespace nl
