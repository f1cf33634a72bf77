#pragma once
// Vector types and the few helpers every subsystem needs. Y up, +Z forward,
// +X right; angles in degrees at the API.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace nl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last),
/// so that (pitch, yaw, roll) reads as a first-person camera expects.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees in [0, 360), the inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation that looks along `forward` with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Unsigned angle between two vectors in degrees, [0, 180].
float angleBetween(const Vec3& a, const Vec3& b);

float clampf(float v, float lo, float hi);
float lerpf(float a, float b, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);

/// A color in linear RGBA, each channel [0, 1].
using Color = Vec4;

}  // namespace nl
