/*
 * Drives one frame in a fixed order over the persistent scene, the active scene if there is one,
 * and the subsystems. Each scene phase runs on the persistent scene first, then on the active one.
 * endFrame() must follow frame(), since it ends both scenes' frames and only then handles a
 * pending load.
 */
#include "platform/core/engine.h"

#include <algorithm>

namespace nl {

static Services makeServices(Time& t, Random& r, ComponentRegistry& reg, AssetLibrary& a,
                             LayerTable& l) {
  Services s;
  s.time = &t;
  s.random = &r;
  s.registry = &reg;
  s.assets = &a;
  s.layers = &l;
  return s;
}

Engine::Engine(std::uint64_t seed)
    : random_(seed),
      services_(makeServices(time_, random_, registry_, assets_, layers_)),
      scenes_(services_) {
  // The scene manager is built from services_, so this pointer can be filled in only once scenes_
  // exists.
  services_.scenes = &scenes_;
}

void Engine::removeSubsystem(Subsystem& s) {
  std::erase(subsystems_, &s);
}

void Engine::frame(float unscaledDt) {
  for (Subsystem* s : subsystems_) s->beginFrame();
  const int steps = time_.beginFrame(unscaledDt);
  Scene& kept = scenes_.persistentScene();
  Scene* active = scenes_.activeScene();

  kept.runStarts();
  if (active) active->runStarts();
  // A frame may have zero steps or several; the per-frame calls below run once either way.
  for (int i = 0; i < steps; ++i) {
    time_.setInFixedStep(true);
    kept.fixedUpdate();
    if (active) active->fixedUpdate();
    for (Subsystem* s : subsystems_) s->fixedStep(Time::kFixedStep);
    time_.setInFixedStep(false);
  }
  // Components enabled during the physics steps start before their first frame call.
  kept.runStarts();
  if (active) active->runStarts();
  kept.update();
  if (active) active->update();
  kept.runSequencesAndCalls();
  if (active) active->runSequencesAndCalls();
  kept.lateUpdate();
  if (active) active->lateUpdate();
  for (Subsystem* s : subsystems_) s->afterLateUpdate(time_.deltaTime());
}

void Engine::endFrame() {
  scenes_.persistentScene().endFrame();
  if (Scene* active = scenes_.activeScene()) active->endFrame();
  scenes_.processPendingLoad();
  for (Subsystem* s : subsystems_) s->endFrame();
}

}  // namespace nl
