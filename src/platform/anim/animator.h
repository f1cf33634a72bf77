#pragma once
// Runs an AnimatorController on a scene object: parameters in, states and
// transitions per layer, transform clips out onto the object's children,
// root motion reported (and optionally applied) per frame. Advanced by the
// AnimationSystem with scaled frame time, so it holds still at time scale 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class Transform;

class Animator : public Component {
 public:
  static constexpr std::string_view kTypeName = "Animator";
  static void describe(TypeBuilder<Animator>& b);

  /// Parameter id of a name (stable across runs and controllers).
  static int stringToHash(std::string_view name);

  void setController(std::shared_ptr<AnimatorController> c);
  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

  // Parameters. Unknown names or the wrong type are logged once and ignored.
  void setFloat(std::string_view name, float v) { setFloat(stringToHash(name), v); }
  void setFloat(int id, float v);
  /// Moves the float towards `target`, smoothly over about `dampTime` seconds
  /// (0 sets it at once), for a frame of `deltaTime` seconds.
  void setFloat(int id, float target, float dampTime, float deltaTime);
  float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
  float getFloat(int id) const;
  void setInteger(std::string_view name, int v);
  int getInteger(std::string_view name) const;
  void setBool(std::string_view name, bool v) { setBool(stringToHash(name), v); }
  void setBool(int id, bool v);
  bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
  bool getBool(int id) const;
  /// Sets a trigger; it stays set until a transition consumes it.
  void setTrigger(std::string_view name) { setTrigger(stringToHash(name)); }
  void setTrigger(int id);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  // Layers and states.
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int layerIndex(std::string_view name) const;
  /// [Limit: 0..1] clamped. The base layer always counts fully.
  void setLayerWeight(int layer, float w);
  float layerWeight(int layer) const;
  /// The state that plays; during a transition, still the one being left.
  const std::string& currentStateName(int layer) const;
  /// The state being entered during a transition, else empty.
  const std::string& nextStateName(int layer) const;
  /// Matches "State" or "Layer.State".
  bool isInState(int layer, std::string_view name) const;
  bool isInTransition(int layer) const;
  /// Time in the current state in clip lengths (1.5 = one and a half loops).
  float normalizedTime(int layer) const;

  // Root motion.
  bool applyRootMotion() const { return applyRootMotion_; }
  void setApplyRootMotion(bool on) { applyRootMotion_ = on; }
  /// The frame's root movement (m, world axes).
  Vec3 deltaPosition() const { return deltaPosition_; }
  /// The frame's root rotation, in the object's own axes.
  Quat deltaRotation() const { return deltaRotation_; }
  Vec3 rootPosition() const;
  Quat rootRotation() const;
  /// Called after each evaluation instead of applying root motion (when it is
  /// on): the handler moves the object itself, e.g. through a navigation agent.
  void setRootMotionHandler(std::function<void(Animator&)> fn) { rootHandler_ = std::move(fn); }

  // Bones.
  /// The child mapped to `bone` in the controller, else a descendant named like it.
  Transform* boneTransform(HumanBone bone) const;
  /// A humanoid bone name, else any descendant with that object name.
  Transform* boneTransform(std::string_view name) const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Engine side (AnimationSystem).
  void evaluate(float dt);

 private:
  struct Param {
    int hash;
    AnimParamType type;
    float value;
    float velocity;  ///< Damping state of setFloat with a damp time.
  };
  struct Binding {
    Transform* target;
    Vec3 restPosition, restScale;
    Quat restRotation;
  };
  struct Sample {
    Vec3 position{0}, scale{1};
    Quat rotation{1, 0, 0, 0};
    std::uint8_t mask = 0;  ///< 1 position, 2 rotation, 4 scale.
  };
  struct LayerRun {
    int state = 0;
    float time = 0, prevTime = 0;
    int next = -1;
    float nextTime = 0, nextPrevTime = 0;
    float elapsed = 0, duration = 0;
    float weight = 1;
  };

  void bind();
  Param* param(int id, AnimParamType type, std::string_view what);
  const Param* param(int id) const;
  void warnOnce(int id, std::string_view what) const;
  float stateSpeed(const AnimState& s) const;
  float clipLength(const AnimState& s) const;
  bool conditionsHold(const AnimTransition& t, const LayerRun& run, const AnimLayer& layer) const;
  void stepLayer(std::size_t index, float dt);
  void sampleState(const AnimState& s, float time, std::vector<Sample>& out) const;
  void addRootMotion(const AnimState& s, float t0, float t1, float weight, float dt, Vec3& dp,
                     Vec3& de) const;

  // Scene-set fields.
  std::shared_ptr<AnimatorController> controller_;
  bool applyRootMotion_ = false;

  // Run-time state.
  std::shared_ptr<AnimatorController> bound_;
  std::vector<Param> params_;
  std::vector<LayerRun> layers_;
  std::vector<Binding> bindings_;
  /// Per clip, per track: binding index, or -1 (root motion or missing child).
  std::vector<std::vector<int>> trackBindings_;
  std::vector<Sample> pose_, layerPose_, nextPose_;
  Vec3 deltaPosition_{0};
  Quat deltaRotation_{1, 0, 0, 0};
  std::function<void(Animator&)> rootHandler_;
  mutable std::vector<int> warned_;
  bool evaluated_ = false;
};

}  // namespace nl
