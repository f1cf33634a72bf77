/*
 * Runs an AnimatorController on a transform hierarchy. bind() turns the controller into
 * index-based run data: parameter values, one LayerRun per layer, and the transforms its clips
 * move. evaluate() then advances each layer's state machine, blends the sampled clips over the
 * rest pose, writes the changed transforms and works out root motion. Parameters set by the game
 * are read by the transition conditions on the next evaluation. controller_ may change at any
 * time; bound_ is the one the run data belongs to, and where they differ the setters and
 * evaluate() bind again first.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/transform.h"

namespace nl {

namespace {

// Gives the name getters something lasting to refer to when there is no state to name.
const std::string kEmpty;

float wrapTime(float t, float length) {
  const float w = std::fmod(t, length);
  return w < 0 ? w + length : w;
}

// Depth first in child order, so a match deep under the first child wins over a direct second
// child. The starting transform itself is not tested.
Transform* findDescendant(const Transform& t, std::string_view name) {
  for (Transform* c : t.children()) {
    if (c->gameObject().name() == name) return c;
    if (Transform* d = findDescendant(*c, name)) return d;
  }
  return nullptr;
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& b) {
  b.field("controller", &Animator::controller_)
      .field("applyRootMotion", &Animator::applyRootMotion_);
}

int Animator::stringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    // The cast to an unsigned byte makes non-ASCII names hash alike whether char is signed or not.
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Binding again resets every parameter to its default and every layer to its default state.
void Animator::setController(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  bind();
}

void Animator::awake() {
  bind();
  // Show the default states' first pose before the first frame is drawn.
  evaluate(0);
}

void Animator::onEnable() {
  if (AnimationSystem* a = services().animation) a->add(*this);
}

void Animator::onDisable() {
  if (AnimationSystem* a = services().animation) a->remove(*this);
}

// Rebuilds all run data for controller_ and drops the old. params_, layers_ and trackBindings_
// keep the controller's order, because states, conditions and clips refer to them by index.
void Animator::bind() {
  bound_ = controller_;
  params_.clear();
  layers_.clear();
  bindings_.clear();
  trackBindings_.clear();
  evaluated_ = false;
  if (!bound_) return;
  for (const AnimParameter& p : bound_->parameters)
    params_.push_back({stringToHash(p.name), p.type, p.defaultValue, 0});
  for (std::size_t i = 0; i < bound_->layers.size(); ++i) {
    LayerRun run;
    run.state = bound_->layers[i].defaultState;
    // The base layer has full weight whatever the controller says.
    run.weight = i == 0 ? 1 : bound_->layers[i].weight;
    layers_.push_back(run);
  }
  for (const TransformClip& clip : bound_->clips) {
    // One entry per track: an index into bindings_, or -1 for a track that sampling must skip.
    std::vector<int>& ids = trackBindings_.emplace_back();
    for (const ClipTrack& track : clip.tracks) {
      // The root track of a root-motion clip does not pose the transform; addRootMotion() reads it
      // instead.
      if (clip.rootMotion && track.path.empty()) {
        ids.push_back(-1);
        continue;
      }
      Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
      if (!target) {
        log::warn("Animator on '{}': clip '{}' animates '{}', which is not below it",
                  gameObject().name(), clip.name, track.path);
        ids.push_back(-1);
        continue;
      }
      // Tracks of different clips that move the same transform share one binding, so their samples
      // land in the same slot and can be blended.
      auto it = std::find_if(bindings_.begin(), bindings_.end(),
                             [&](const Binding& b) { return b.target == target; });
      if (it == bindings_.end()) {
        // The rest pose is what the transform holds at this moment; evaluate() falls back on it
        // for channels that no clip drives.
        bindings_.push_back(
            {target, target->localPosition(), target->localScale(), target->localRotation()});
        it = bindings_.end() - 1;
      }
      ids.push_back(static_cast<int>(it - bindings_.begin()));
    }
  }
  // All three buffers have one slot per binding, so one index serves them and bindings_ alike.
  pose_.assign(bindings_.size(), Sample{});
  layerPose_ = nextPose_ = pose_;
}

// --- parameters -------------------------------------------------------------

void Animator::warnOnce(int id, std::string_view what) const {
  // Keyed by id alone, so an id warns once even if a later problem with it is a different one. The
  // list survives bind().
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
  warned_.push_back(id);
  log::warn("Animator on '{}': {}", gameObject().name(), what);
}

// Lookup for the setters. The type must match; otherwise, or for an unknown id, it warns once and
// returns null, and the setter does nothing.
Animator::Param* Animator::param(int id, AnimParamType type, std::string_view what) {
  if (controller_ != bound_) bind();
  for (Param& p : params_) {
    if (p.hash != id) continue;
    if (p.type == type) return &p;
    warnOnce(id, std::string(what) + " used on a parameter of another type");
    return nullptr;
  }
  warnOnce(id, std::string(what) + " of an unknown parameter");
  return nullptr;
}

// Lookup for the getters: no warning, no type check and no rebinding, so before a bind it sees the
// old controller's parameters.
const Animator::Param* Animator::param(int id) const {
  for (const Param& p : params_)
    if (p.hash == id) return &p;
  return nullptr;
}

void Animator::setFloat(int id, float v) {
  if (Param* p = param(id, AnimParamType::Float, "setFloat")) {
    p->value = v;
    p->velocity = 0;
  }
}

// Moves the value towards target and keeps the speed between calls. From 0 at rest towards 1 with
// dampTime 0.2 and deltaTime 0.1, omega is 10, x is 1 and decay about 0.368, so the value becomes
// about 0.26 and the velocity about 3.7.
void Animator::setFloat(int id, float target, float dampTime, float deltaTime) {
  Param* p = param(id, AnimParamType::Float, "setFloat");
  if (!p) return;
  if (dampTime <= 0) {
    p->value = target;
    p->velocity = 0;
    return;
  }
  // Critically damped spring (the usual "smooth damp"): no overshoot, and
  // a huge damp time practically holds the value.
  const float omega = 2 / dampTime;
  const float x = omega * deltaTime;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p->value - target;
  const float temp = (p->velocity + omega * change) * deltaTime;
  p->velocity = (p->velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the step has passed the target, from either side. The value then lands on it and the
  // speed is dropped, so it cannot swing back.
  if ((target - p->value > 0) == (out > target)) {
    out = target;
    p->velocity = 0;
  }
  p->value = out;
}

float Animator::getFloat(int id) const {
  const Param* p = param(id);
  return p ? p->value : 0;
}

void Animator::setInteger(std::string_view name, int v) {
  if (Param* p = param(stringToHash(name), AnimParamType::Int, "setInteger"))
    p->value = static_cast<float>(v);
}

int Animator::getInteger(std::string_view name) const {
  const Param* p = param(stringToHash(name));
  // All parameter types are stored as float, hence the rounding back to an integer.
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::setBool(int id, bool v) {
  if (Param* p = param(id, AnimParamType::Bool, "setBool")) p->value = v ? 1.0f : 0.0f;
}

bool Animator::getBool(int id) const {
  const Param* p = param(id);
  return p && p->value != 0;
}

void Animator::setTrigger(int id) {
  // Stays set until a transition that tests it fires or resetTrigger() clears it.
  if (Param* p = param(id, AnimParamType::Trigger, "setTrigger")) p->value = 1;
}

void Animator::resetTrigger(std::string_view name) {
  if (Param* p = param(stringToHash(name), AnimParamType::Trigger, "resetTrigger")) p->value = 0;
}

bool Animator::hasParameter(std::string_view name) const {
  return param(stringToHash(name)) != nullptr;
}

// --- layers and queries -----------------------------------------------------

int Animator::layerIndex(std::string_view name) const {
  if (!bound_) return -1;
  for (std::size_t i = 0; i < bound_->layers.size(); ++i)
    if (bound_->layers[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::setLayerWeight(int layer, float w) {
  if (controller_ != bound_) bind();
  if (layer < 0 || layer >= layerCount()) {
    // Parameter hashes and layer numbers share the list of past warnings; the offset gives layer 5
    // the id -1005.
    warnOnce(-1000 - layer, "setLayerWeight of a layer it does not have");
    return;
  }
  // A weight set on layer 0 is stored and returned by layerWeight(), but evaluate() uses 1 there.
  layers_[static_cast<std::size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}

float Animator::layerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].weight : 0;
}

// During a transition this is still the state being left; the new one takes over when the blend
// ends.
const std::string& Animator::currentStateName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return kEmpty;
  const auto i = static_cast<std::size_t>(layer);
  return bound_->layers[i].states[static_cast<std::size_t>(layers_[i].state)].name;
}

const std::string& Animator::nextStateName(int layer) const {
  if (!isInTransition(layer)) return kEmpty;
  const auto i = static_cast<std::size_t>(layer);
  return bound_->layers[i].states[static_cast<std::size_t>(layers_[i].next)].name;
}

// Accepts the bare state name or the layer and state joined by a dot, so state Idle on layer Base
// matches both "Idle" and "Base.Idle".
bool Animator::isInState(int layer, std::string_view name) const {
  const std::string& s = currentStateName(layer);
  if (s.empty()) return false;
  if (s == name) return true;
  const std::string& l = bound_->layers[static_cast<std::size_t>(layer)].name;
  // The length is compared first, which keeps the index of the dot inside the name.
  return name.size() == l.size() + 1 + s.size() && name.starts_with(l) && name[l.size()] == '.' &&
         name.ends_with(s);
}

bool Animator::isInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

float Animator::normalizedTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  const auto i = static_cast<std::size_t>(layer);
  const LayerRun& run = layers_[i];
  // Not wrapped: 5 seconds into a looping clip of 2 seconds gives 2.5.
  return run.time / clipLength(bound_->layers[i].states[static_cast<std::size_t>(run.state)]);
}

// Inside the root handler the transform has not moved yet, so this is where the frame's root
// motion would take it.
Vec3 Animator::rootPosition() const {
  return transform().position() + deltaPosition_;
}

Quat Animator::rootRotation() const {
  return transform().rotation() * deltaRotation_;
}

// A path mapped by the controller takes precedence. If the mapping exists, its result is final and
// the search by bone name is not tried.
Transform* Animator::boneTransform(HumanBone bone) const {
  if (bound_) {
    auto it = bound_->bones.find(bone);
    if (it != bound_->bones.end()) return transform().find(it->second);
  }
  return findDescendant(transform(), humanBoneName(bone));
}

Transform* Animator::boneTransform(std::string_view name) const {
  if (auto bone = humanBoneFromName(name)) return boneTransform(*bone);
  return findDescendant(transform(), name);
}

// --- evaluation -------------------------------------------------------------

float Animator::stateSpeed(const AnimState& s) const {
  float v = s.speed;
  // The parameter scales the state's own speed: 1.5 with a parameter of 2 plays at 3, and a
  // negative product plays backwards.
  if (s.speedParam >= 0) v *= params_[static_cast<std::size_t>(s.speedParam)].value;
  return v;
}

float Animator::clipLength(const AnimState& s) const {
  // A state without a clip still has a nominal second, so exit times work on it.
  return s.clip >= 0 ? bound_->clips[static_cast<std::size_t>(s.clip)].length : 1;
}

// All conditions must hold, and an empty list does. It changes nothing, so a trigger that is set
// while the exit time is not yet reached stays set and can fire later.
bool Animator::conditionsHold(const AnimTransition& t, const LayerRun& run,
                              const AnimLayer& layer) const {
  for (const AnimCondition& c : t.conditions) {
    const float v = params_[static_cast<std::size_t>(c.parameter)].value;
    bool ok = false;
    switch (c.op) {
      case ConditionOp::Greater:
        ok = v > c.threshold;
        break;
      case ConditionOp::Less:
        ok = v < c.threshold;
        break;
      case ConditionOp::Equals:
        ok = std::lround(v) == std::lround(c.threshold);
        break;
      case ConditionOp::NotEquals:
        ok = std::lround(v) != std::lround(c.threshold);
        break;
      case ConditionOp::IsTrue:
      case ConditionOp::Trigger:
        ok = v != 0;
        break;
      case ConditionOp::IsFalse:
        ok = v == 0;
        break;
    }
    if (!ok) return false;
  }
  if (t.exitTime) {
    const AnimState& s = layer.states[static_cast<std::size_t>(run.state)];
    const float len = clipLength(s);
    // Example for a looping state with exit time 0.9: going from 0.85 to 0.95 raises floor(n - e)
    // from -1 to 0 and may leave. From 0.95 to 1.05 it stays 0, so the next chance comes at 1.9.
    const float n0 = run.prevTime / len, n1 = run.time / len, e = *t.exitTime;
    const bool loops = s.clip >= 0 && bound_->clips[static_cast<std::size_t>(s.clip)].loop;
    // A looping state may leave each time it passes the exit point; a
    // one-shot state once it has reached it.
    if (loops ? !(std::floor(n1 - e) > std::floor(n0 - e)) : n1 < e) return false;
  }
  return true;
}

// Advances one layer, then either continues its blend or looks for a transition to start. The
// previous times are kept because exit times and root motion both work on the interval covered by
// this step.
void Animator::stepLayer(std::size_t index, float dt) {
  const AnimLayer& layer = bound_->layers[index];
  LayerRun& run = layers_[index];
  run.prevTime = run.time;
  run.time += dt * stateSpeed(layer.states[static_cast<std::size_t>(run.state)]);
  if (run.next >= 0) {
    run.nextPrevTime = run.nextTime;
    run.nextTime += dt * stateSpeed(layer.states[static_cast<std::size_t>(run.next)]);
    run.elapsed += dt;
    // The next state takes over with both its times, so this frame's root motion still covers its
    // last step.
    if (run.elapsed >= run.duration) {
      run.state = run.next;
      run.time = run.nextTime;
      run.prevTime = run.nextPrevTime;
      run.next = -1;
    }
    // A running blend cannot be interrupted, and the frame that ends it starts no new one.
    return;
  }
  const AnimTransition* fire = nullptr;
  // Any-state transitions go before those of the current state; within each group the first in the
  // list that holds wins.
  for (const AnimTransition& t : layer.transitions) {
    if (t.from != AnimTransition::kAnyState) continue;
    if (t.to == run.state && !t.canTransitionToSelf) continue;
    if (conditionsHold(t, run, layer)) {
      fire = &t;
      break;
    }
  }
  if (!fire) {
    for (const AnimTransition& t : layer.transitions) {
      if (t.from == run.state && conditionsHold(t, run, layer)) {
        fire = &t;
        break;
      }
    }
  }
  if (!fire) return;
  // Only the fired transition's triggers are used up. Layers share the parameters and step in
  // order, so a trigger taken by layer 0 is gone when layer 1 looks.
  for (const AnimCondition& c : fire->conditions)
    if (c.op == ConditionOp::Trigger) params_[static_cast<std::size_t>(c.parameter)].value = 0;
  const AnimState& from = layer.states[static_cast<std::size_t>(run.state)];
  const AnimState& to = layer.states[static_cast<std::size_t>(fire->to)];
  // A fraction of the target's length. With reverseOffset, leaving a 2 second clip at 0.5 gives 1
  // - 0.25 = 0.75, which is 3 seconds into a 4 second target.
  const float start =
      fire->reverseOffset ? 1 - std::clamp(run.time / clipLength(from), 0.0f, 1.0f) : fire->offset;
  const float startTime = start * clipLength(to);
  // An instant cut. Because it returns here, a set run.next implies a duration above 0, which
  // evaluate() relies on when it divides by it.
  if (fire->duration <= 0) {
    run.state = fire->to;
    run.time = run.prevTime = startTime;
    return;
  }
  run.next = fire->to;
  run.nextTime = run.nextPrevTime = startTime;
  run.elapsed = 0;
  run.duration = fire->duration;
}

// Writes only the channels the clip has and marks them in mask: 1 position, 2 rotation, 4 scale. A
// clip that does not loop holds its first or last pose outside its range.
void Animator::sampleState(const AnimState& s, float time, std::vector<Sample>& out) const {
  if (s.clip < 0) return;
  const TransformClip& clip = bound_->clips[static_cast<std::size_t>(s.clip)];
  const float t = clip.loop ? wrapTime(time, clip.length) : std::clamp(time, 0.0f, clip.length);
  const std::vector<int>& ids = trackBindings_[static_cast<std::size_t>(s.clip)];
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    if (ids[i] < 0) continue;
    const ClipTrack& track = clip.tracks[i];
    Sample& o = out[static_cast<std::size_t>(ids[i])];
    if (!track.position.empty()) o.position = clip.sample(track.position, t), o.mask |= 1;
    if (!track.rotation.empty())
      o.rotation = quatFromEuler(clip.sample(track.rotation, t)), o.mask |= 2;
    if (!track.scale.empty()) o.scale = clip.sample(track.scale, t), o.mask |= 4;
  }
}

// Adds a state's weighted movement between two times to dp and de. turnParam is a rate: a value of
// 90 with dt 0.1 and weight 0.5 adds 4.5 to de.y, even for a state without a clip.
void Animator::addRootMotion(const AnimState& s, float t0, float t1, float weight, float dt,
                             Vec3& dp, Vec3& de) const {
  if (s.clip >= 0) {
    const TransformClip& clip = bound_->clips[static_cast<std::size_t>(s.clip)];
    if (clip.rootMotion) {
      const ClipTrack* root = clip.rootTrack();
      dp += clip.delta(root->position, t0, t1) * weight;
      de += clip.delta(root->rotation, t0, t1) * weight;
    }
  }
  if (s.turnParam >= 0) de.y += params_[static_cast<std::size_t>(s.turnParam)].value * dt * weight;
}

// The steps depend on their order: layers advance first, then the pose is built from the rest pose
// upwards in layer order and written, and root motion comes last from the same time intervals.
void Animator::evaluate(float dt) {
  if (controller_ != bound_) bind();
  if (!bound_) return;
  // Paused game: hold the pose (but show the first one once).
  if (evaluated_ && dt <= 0) return;
  evaluated_ = true;

  for (std::size_t i = 0; i < layers_.size(); ++i) stepLayer(i, dt);

  // Starting from rest each frame keeps one frame's result out of the next blend, and returns
  // transforms to rest when no active clip moves them.
  for (std::size_t b = 0; b < bindings_.size(); ++b)
    pose_[b] = {bindings_[b].restPosition, bindings_[b].restScale, bindings_[b].restRotation, 0};
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimLayer& layer = bound_->layers[i];
    const LayerRun& run = layers_[i];
    const float lw = i == 0 ? 1 : run.weight;
    if (lw <= 0) continue;
    std::fill(layerPose_.begin(), layerPose_.end(), Sample{});
    sampleState(layer.states[static_cast<std::size_t>(run.state)], run.time, layerPose_);
    if (run.next >= 0) {
      std::fill(nextPose_.begin(), nextPose_.end(), Sample{});
      sampleState(layer.states[static_cast<std::size_t>(run.next)], run.nextTime, nextPose_);
      // 0.1 seconds into a 0.4 second transition gives 0.25, a quarter of the way to the next
      // state.
      const float w = std::clamp(run.elapsed / run.duration, 0.0f, 1.0f);
      for (std::size_t b = 0; b < bindings_.size(); ++b) {
        Sample& a = layerPose_[b];
        const Sample& n = nextPose_[b];
        if (!(a.mask | n.mask)) continue;
        // A channel one side does not animate blends from what lies below.
        const Sample& base = pose_[b];
        const Vec3 ap = a.mask & 1 ? a.position : base.position;
        const Vec3 np = n.mask & 1 ? n.position : base.position;
        const Quat ar = a.mask & 2 ? a.rotation : base.rotation;
        const Quat nr = n.mask & 2 ? n.rotation : base.rotation;
        const Vec3 as = a.mask & 4 ? a.scale : base.scale;
        const Vec3 ns = n.mask & 4 ? n.scale : base.scale;
        a.position = glm::mix(ap, np, w);
        a.rotation = glm::slerp(ar, nr, w);
        a.scale = glm::mix(as, ns, w);
        // A channel driven by either side counts as driven, so it fades in or out instead of
        // jumping.
        a.mask |= n.mask;
      }
    }
    // Lays this layer over the ones below by its weight. Unmarked channels let the lower layers
    // through, so a layer may animate only part of the body.
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
      const Sample& l = layerPose_[b];
      Sample& p = pose_[b];
      if (l.mask & 1) p.position = glm::mix(p.position, l.position, lw);
      if (l.mask & 2) p.rotation = glm::slerp(p.rotation, l.rotation, lw);
      if (l.mask & 4) p.scale = glm::mix(p.scale, l.scale, lw);
    }
  }
  for (std::size_t b = 0; b < bindings_.size(); ++b) {
    Transform& t = *bindings_[b].target;
    const Sample& p = pose_[b];
    // Writing only changes keeps transform versions (and caches keyed on them) still.
    if (t.localPosition() != p.position) t.setLocalPosition(p.position);
    if (t.localRotation() != p.rotation) t.setLocalRotation(p.rotation);
    if (t.localScale() != p.scale) t.setLocalScale(p.scale);
  }

  // Root motion comes from the base layer only.
  Vec3 dp(0), de(0);
  if (!layers_.empty()) {
    const AnimLayer& layer = bound_->layers[0];
    const LayerRun& run = layers_[0];
    // The same blend factor as for the pose, so movement and pose change over together.
    const float w = run.next >= 0 ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 0;
    addRootMotion(layer.states[static_cast<std::size_t>(run.state)], run.prevTime, run.time, 1 - w,
                  dt, dp, de);
    if (run.next >= 0)
      addRootMotion(layer.states[static_cast<std::size_t>(run.next)], run.nextPrevTime,
                    run.nextTime, w, dt, dp, de);
  }
  // The clip's movement is in the transform's own axes and is turned by its rotation before being
  // added to its position.
  deltaPosition_ = transform().rotation() * dp;
  deltaRotation_ = quatFromEuler(de);
  // A handler replaces the automatic movement even when applyRootMotion_ is set; it has to apply
  // the deltas itself.
  if (rootHandler_) {
    rootHandler_(*this);
  } else if (applyRootMotion_) {
    Transform& t = transform();
    t.setPosition(t.position() + deltaPosition_);
    // Multiplied on the right, so the turn is about the transform's own axes.
    t.setRotation(t.rotation() * deltaRotation_);
  }
}

}  // namespace nl
