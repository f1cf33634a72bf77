#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/scene_manager.h"

namespace nl {

void AnimationSystem::collect(const Scene& scene) {
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || o->destroyPending()) continue;
    for (Animator* a : o->getComponents<Animator>())
      if (a->enabled()) animators_.push_back(a);
  }
}

void AnimationSystem::afterLateUpdate(float scaledDt) {
  // Collected first: a root-motion handler may create or destroy objects.
  animators_.clear();
  collect(scenes_.persistentScene());
  if (const Scene* s = scenes_.activeScene()) collect(*s);
  for (Animator* a : animators_) a->evaluate(scaledDt);
}

}  // namespace nl
