#pragma once
// Advances every enabled Animator of the loaded scenes once per frame, after
// the late per-frame calls, with scaled frame time (time scale 0 holds every
// pose). Needs no window or device. Animators sign in on enable and out on
// disable, so a frame never searches the scenes for them.
//
//   AnimationSystem anim(engine.scenes());
//   engine.addSubsystem(anim);

#include <vector>

#include "platform/core/engine.h"

namespace nl {

class Animator;
class SceneManager;

class AnimationSystem : public Subsystem {
 public:
  /// Becomes the scenes' animation service (services().animation) until destroyed.
  explicit AnimationSystem(SceneManager& scenes);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void afterLateUpdate(float scaledDt) override;
  /// Animators advanced by the last frame.
  int lastCount() const { return lastCount_; }

  // Animator side: called from its enable and disable calls.
  void add(Animator& a);
  void remove(Animator& a);

 private:
  SceneManager& scenes_;
  std::vector<Animator*> animators_;  ///< Enabled, in the order they were enabled.
  std::vector<Animator*> frame_;      ///< This frame's copy.
  int lastCount_ = 0;
};

}  // namespace nl
