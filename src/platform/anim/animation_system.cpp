/*
 * Keeps the list of enabled animators and evaluates them once per frame with scaled time. The
 * constructor publishes the system in the scenes' services, where animators find it to add and
 * remove themselves.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"

namespace nl {

AnimationSystem::AnimationSystem(SceneManager& scenes) : scenes_(scenes) {
  scenes_.services().animation = this;
}

AnimationSystem::~AnimationSystem() {
  // Clears the slot only if it still points here, so another system registered since then stays in
  // place.
  if (scenes_.services().animation == this) scenes_.services().animation = nullptr;
}

void AnimationSystem::add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end())
    animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
  std::erase(animators_, &a);
}

void AnimationSystem::afterLateUpdate(float scaledDt) {
  // Copied first: a root-motion handler may enable or disable animators.
  frame_ = animators_;
  lastCount_ = 0;
  for (Animator* a : frame_) {
    if (a->gameObject().destroyPending()) continue;
    a->evaluate(scaledDt);
    ++lastCount_;
  }
}

}  // namespace nl
