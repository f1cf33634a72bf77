#pragma once
// Advances every enabled Animator of the loaded scenes once per frame, after
// the late per-frame calls, with scaled frame time (time scale 0 holds every
// pose). Needs no window or device.
//
//   AnimationSystem anim(engine.scenes());
//   engine.addSubsystem(anim);

#include <vector>

#include "platform/core/engine.h"

namespace nl {

class Animator;
class Scene;
class SceneManager;

class AnimationSystem : public Subsystem {
 public:
  explicit AnimationSystem(SceneManager& scenes) : scenes_(scenes) {}

  void afterLateUpdate(float scaledDt) override;
  /// Animators advanced by the last frame.
  int lastCount() const { return static_cast<int>(animators_.size()); }

 private:
  void collect(const Scene& scene);

  SceneManager& scenes_;
  std::vector<Animator*> animators_;
};

}  // namespace nl
