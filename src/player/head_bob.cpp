/*
 * Computes camera bob from curves. HeadBob needs Setup() before DoHeadBob(), which samples one
 * curve at two running phases; LandingBob's coroutine updates offset_ once a frame for Offset() to
 * read.
 */
#include "player/head_bob.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace nl {

void HeadBob::Setup(const Transform& camera, float bobBaseInterval) {
  originalPosition_ = camera.localPosition();
  interval_ = bobBaseInterval > 0 ? bobBaseInterval : 1;
  cycleLength_ = bobCurve.endTime();
  cycleX_ = 0;
  cycleY_ = 0;
}

Vec3 HeadBob::DoHeadBob(float speed, float dt) {
  const float x = originalPosition_.x + bobCurve.evaluate(cycleX_) * horizontalBobRange;
  const float y = originalPosition_.y + bobCurve.evaluate(cycleY_) * verticalBobRange;
  // At speed 3, dt 0.02 and interval 1.5, x advances by 0.04 and, at ratio 2, y by 0.08.
  const float advance = speed * dt / interval_;
  cycleX_ += advance;
  cycleY_ += advance * verticalToHorizontalRatio;
  // fmod rather than one subtraction: a long frame may pass several cycles.
  if (cycleLength_ > 0) {
    if (cycleX_ > cycleLength_) cycleX_ = std::fmod(cycleX_, cycleLength_);
    if (cycleY_ > cycleLength_) cycleY_ = std::fmod(cycleY_, cycleLength_);
  }
  return {x, y, originalPosition_.z};
}

Sequence LandingBob::DoBobCycle(const Time& time) {
  const float end = curve.endTime();
  for (float t = 0; t < end; t += time.deltaTime()) {
    offset_ = amount * curve.evaluate(t);
    co_await NextFrame{};
  }
  // The last sample falls before the curve's end, so without this a remnant of the dip would stay.
  offset_ = 0;
}

}  // namespace nl
