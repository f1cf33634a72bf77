#pragma once
// A scene object: name, tag, layer, shown/hidden, a transform and components.
// The scene owns every object; objects own their components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace nl {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Collision layer. [Limit: 0..31]
  int layer() const { return layer_; }
  void setLayer(int layer);

  /// Own shown flag.
  bool activeSelf() const { return activeSelf_; }
  /// Shown, and every ancestor shown too.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides; components below get onEnable / onDisable as they change.
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  /// Destruction was requested and takes effect at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  /// Adds a component; if the object is shown (and the scene has started),
  /// its creation and enable calls run at once.
  template <class T, class... A>
  T& addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c), wantsOf<T>(), describedType<T>());
    return ref;
  }
  /// Adds a component made elsewhere (the content loader).
  Component& addComponent(std::unique_ptr<Component> c, std::uint8_t wants,
                          const ComponentType* type);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  /// On this object or below it, depth first; hidden objects only if asked.
  template <class T>
  T* getComponentInChildren(bool includeHidden = false) const {
    if (!includeHidden && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().template getComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeHidden = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeHidden);
    return out;
  }
  /// On this object or above it.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().template getComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  const LifetimeToken& lifetime() const { return lifetime_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  template <class T>
  static const ComponentType* describedType() {
    if constexpr (HasDescription<T>) return &componentType<T>();
    return nullptr;
  }
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().template collectInChildren<T>(out, includeHidden);
  }
  void attach(std::unique_ptr<Component> c, std::uint8_t wants, const ComponentType* type);
  void onParentChanged();
  void refreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool dead_ = false;  ///< Destroyed; freed by the scene right away.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  LifetimeToken lifetime_;
};

}  // namespace nl
