#include <gtest/gtest.h>

#include "player/mouse_look.h"

namespace nl {
namespace {

float pitchOf(const Quat& q) {
  const Vec3 f = q * Vec3(0, 0, 1);
  return glm::degrees(std::asin(clampf(f.y, -1, 1)));
}

// Rotations about x of -170..170 degrees come back clamped to the limits.
TEST(MouseLookTest, ClampKeepsPitchWithinTheLimits) {
  MouseLook look;
  look.MinimumX = -60;
  look.MaximumX = 45;
  for (float a = -170; a <= 170; a += 10) {
    const Quat q = look.ClampRotationAroundXAxis(angleAxis(a, Vec3(1, 0, 0)));
    // A rotation of +a about x looks down by a (pitch -a).
    const float expected = -clampf(a, -60, 45);
    EXPECT_NEAR(pitchOf(q), expected, 1e-3) << a;
    EXPECT_NEAR(glm::length(q), 1, 1e-5);
  }
}

}  // namespace
}  // namespace nl
