#pragma once
// The core of one run: clock, random engine, scenes, component types, assets,
// layers, and the frame loop that drives them. Other services plug in as
// subsystems with hooks at fixed points of the frame.

#include <cstdint>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace nl {

/// An engine service with work at fixed points of the frame.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Start of the frame, before any engine call (input is read here).
  virtual void beginFrame() {}
  /// After the scenes' physics-step calls: step the world, then deliver its
  /// trigger and contact calls.
  virtual void fixedStep(float /*dt*/) {}
  /// After the late per-frame calls (animators, navigation, audio).
  virtual void afterLateUpdate(float /*dt*/) {}
  /// End of the frame, after destruction and scene loads.
  virtual void endFrame() {}
};

class Engine {
 public:
  explicit Engine(std::uint64_t seed = 5489u);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Services& services() { return services_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  ComponentRegistry& registry() { return registry_; }
  AssetLibrary& assets() { return assets_; }
  LayerTable& layers() { return layers_; }

  /// Subsystems run in the order they were added; the engine does not own them.
  void addSubsystem(Subsystem& s) { subsystems_.push_back(&s); }
  void removeSubsystem(Subsystem& s);

  /// Everything of one frame up to rendering.
  void frame(float unscaledDt);
  /// Destruction and scene loads that are due; call after rendering.
  void endFrame();
  /// frame() then endFrame(), for runs without a renderer.
  void step(float unscaledDt) {
    frame(unscaledDt);
    endFrame();
  }

 private:
  Time time_;
  Random random_;
  ComponentRegistry registry_;
  AssetLibrary assets_;
  LayerTable layers_;
  Services services_;
  SceneManager scenes_;
  std::vector<Subsystem*> subsystems_;
};

}  // namespace nl
