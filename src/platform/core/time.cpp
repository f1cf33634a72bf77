#include "platform/core/time.h"

#include <algorithm>

namespace nl {

int Time::beginFrame(float unscaledDt) {
  unscaledDt = std::max(0.0f, unscaledDt);
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDt;
  unscaledTime_ += unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
  // A tiny tolerance keeps 0.02 s frames from drifting into a skipped step.
  int steps = 0;
  while (fixedAccumulator_ + 1e-7 >= kFixedStep && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= kFixedStep;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame)
    fixedAccumulator_ = std::min<double>(fixedAccumulator_, kFixedStep);
  return steps;
}

}  // namespace nl
