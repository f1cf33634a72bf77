/*
 * Keeps an object's effective shown state in line with its own flag and its ancestors', and has
 * the scene activate or deactivate components when it flips. setActive() and parent changes both
 * end in refreshActiveInHierarchy(), which works down the tree. Components join through attach(),
 * which catches up at once if the scene has begun.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nl {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Runs before the members are destroyed, so a Ref to this object already reads null while its
  // components go.
  lifetime_.expire();
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    log::warn("object '{}': layer {} is outside 0..31", name_, layer);
    return;
  }
  layer_ = layer;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, std::uint8_t wants,
                                    const ComponentType* type) {
  Component& ref = *c;
  attach(std::move(c), wants, type);
  return ref;
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint8_t wants,
                        const ComponentType* type) {
  c->owner_ = this;
  c->wants_ = wants;
  c->type_ = type;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->registerComponent(ref);
  if (scene_->begun() && activeInHierarchy_) scene_->activateComponent(ref);
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActiveInHierarchy();
}

void GameObject::onParentChanged() {
  refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
  const Transform* p = transform_.parent();
  // Reads the parent's cached flag, so a parent must be updated before its children; the recursion
  // below keeps that order.
  const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (scene_->begun()) {
      // Index loop: an enable call may add components to this object.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now)
          scene_->activateComponent(c);
        else
          scene_->deactivateComponent(c);
      }
    }
  }
  for (size_t i = 0; i < transform_.children().size(); ++i)
    transform_.children()[i]->gameObject().refreshActiveInHierarchy();
}

}  // namespace nl
