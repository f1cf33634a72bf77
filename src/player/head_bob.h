#pragma once
// Camera bob utilities of the first-person player: a curve-driven head bob
// that sways the camera while walking, and a landing dip that lowers it for a
// moment after touching ground. Shapes and amounts are set in content.

#include "platform/core/curve.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace nl {

class Time;
class Transform;

/// Sways the camera along one curve, sideways and up and down, as the step
/// cycle advances; the vertical cycle runs `verticalToHorizontalRatio` times
/// as fast, so a ratio of 2 gives one sway per two bobs.
struct HeadBob {
  float horizontalBobRange = 0.05f;  ///< Sideways sway at curve value 1 (m). [Limit: >= 0]
  float verticalBobRange = 0.08f;    ///< Up and down bob at curve value 1 (m). [Limit: >= 0]
  /// Curve over one cycle (time in cycle units, value in [-1, 1]).
  Curve bobCurve{{{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, -1}, {2, 0}}, false};
  float verticalToHorizontalRatio = 2;  ///< [Limit: > 0]

  /// Takes the camera's local position as the rest point and the distance of
  /// one cycle unit. [Limit: interval > 0]
  void Setup(const Transform& camera, float bobBaseInterval);
  /// The camera's local position for the current point of the cycle, then
  /// advances the cycle by `speed` × `dt` metres.
  Vec3 DoHeadBob(float speed, float dt);

 private:
  Vec3 originalPosition_{0};
  float interval_ = 1;
  float cycleX_ = 0;
  float cycleY_ = 0;
  float cycleLength_ = 0;
};

/// A dip that runs as a timed sequence: the offset follows `curve` (time in
/// seconds, value a fraction of `amount`) and is 0 when no dip runs.
struct LandingBob {
  float amount = 0.1f;  ///< Largest dip (m). [Limit: >= 0]
  Curve curve{{{0, 0}, {0.15f, 1}, {0.4f, 0}}, false};

  /// The dip as a sequence; its owner starts it. Reads frame time from `time`.
  Sequence DoBobCycle(const Time& time);
  /// How far the camera is lowered now (m). [>= 0 for a non-negative curve]
  float Offset() const { return offset_; }

 private:
  float offset_ = 0;
};

}  // namespace nl
