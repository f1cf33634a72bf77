#pragma once
// Game clock. Time scale 0 stops game time, physics steps, sequences and
// scheduled calls; per-frame calls go on with a frame time of 0.

#include <cstdint>

namespace nl {

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;   ///< Physics step length (s).
  static constexpr int kMaxStepsPerFrame = 8;  ///< Cap so a long frame cannot snowball.

  /// Frame time (s), scaled; during a physics step it is the fixed step.
  float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedStep; }
  /// Scaled game time since start (s).
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  /// Frames begun since start; the first frame is 1.
  std::int64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  /// [Limit: >= 0] Negative values are treated as 0.
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

  // Engine side.
  /// Starts a frame that lasted `unscaledDt` seconds; returns the number of
  /// physics steps the scaled time owes.
  int beginFrame(float unscaledDt);
  void setInFixedStep(bool on) { inFixedStep_ = on; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedAccumulator_ = 0;
  std::int64_t frameCount_ = 0;
  float timeScale_ = 1;
  bool inFixedStep_ = false;
};

}  // namespace nl
