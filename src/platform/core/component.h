#pragma once
// A unit of behaviour on a scene object, called by the engine. Subclasses
// override only the calls they need; the scene ticks only components whose
// class overrides update, lateUpdate or fixedUpdate.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace nl {

class GameObject;
class Transform;
class Scene;
struct Services;
class Time;
struct ComponentType;
class Collider;
struct ControllerHit;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Services& services() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  /// Enabling or disabling calls onEnable / onDisable when the object is shown.
  void setEnabled(bool on);
  /// Enabled and on an object shown in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Type information (name, fields, operations) when the class has a description.
  const ComponentType* type() const { return type_; }

  // Timed sequences: the first step runs at once, within the caller's frame;
  // all of them end when this component is destroyed.
  SequenceHandle startSequence(Sequence sequence);
  void stopSequence(SequenceHandle& handle);
  void stopAllSequences();

  // Scheduled calls of an operation by name (see the class's description), in
  // game time. An unknown name is logged and ignored.
  void invoke(std::string_view operation, float delay);
  void invokeRepeating(std::string_view operation, float delay, float period);
  void cancelInvokes();

  const LifetimeToken& lifetime() const { return lifetime_; }

  // Engine calls, in the order the engine makes them.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  /// The character capsule on this object touched a collider while moving.
  virtual void onControllerColliderHit(const ControllerHit& /*hit*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  /// Which per-frame calls a class overrides (see wantsOf).
  enum Wants : std::uint8_t {
    kWantsUpdate = 1,
    kWantsLateUpdate = 2,
    kWantsFixedUpdate = 4,
  };

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  LifetimeToken lifetime_;
  std::uint8_t wants_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  ///< onEnable delivered and not yet matched by onDisable.
  bool destroyed_ = false;
};

/// Compile-time check of which per-frame calls a class overrides, so the
/// scene ticks only components that do per-frame work.
template <class T>
constexpr std::uint8_t wantsOf() {
  std::uint8_t w = 0;
  if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) w |= Component::kWantsUpdate;
  if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
    w |= Component::kWantsLateUpdate;
  if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
    w |= Component::kWantsFixedUpdate;
  return w;
}

}  // namespace nl
