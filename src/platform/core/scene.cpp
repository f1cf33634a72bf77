/*
 * Keeps the objects in one flat owning list, with parent links held in their transforms, and keeps
 * raw component pointers in a separate list for each per-frame call. Activation runs awake and
 * onEnable and queues the component for runStarts; the per-frame calls then skip whatever is not
 * started, shown and enabled. A destroy without delay only marks and queues, and endFrame does the
 * removal. Both destroyNow and clear go through retire before they free memory, because it expires
 * handles and stops the sequences and calls that name a component.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace nl {

// The time service must be non-null here and outlive the scene, since both the runner and the
// scheduler keep a reference to it.
Scene::Scene(std::string name, int buildIndex, Services& services)
    : name_(std::move(name)),
      buildIndex_(buildIndex),
      services_(&services),
      sequences_(*services.time),
      scheduler_(*services.time) {}

Scene::~Scene() {
  clear();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.transform().setParent(parent, false);
  return o;
}

GameObject* Scene::instantiate(const ObjectTemplate& t, Transform* parent) {
  return t.instantiate(*this, parent);
}

GameObject* Scene::instantiate(const ObjectTemplate& t, const Vec3& position,
                               const Quat& rotation) {
  GameObject* o = t.instantiate(*this, nullptr);
  if (o) {
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
  }
  return o;
}

// A plain name can match an object at any depth, but a path must begin at a root. For
// "Canvas/Options" the slash is at 6, so first is "Canvas" and "Options" goes to that root's
// transform. If the lookup fails there, the loop goes on to later roots of the same name.
GameObject* Scene::find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  for (auto& o : objects_) {
    if (!o->activeInHierarchy() || o->name() != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (o->transform().parent()) continue;
    Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

void Scene::collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) collectSubtree(c->gameObject(), out);
}

void Scene::destroy(GameObject& object, float delay) {
  if (delay > 0) {
    // A handle is stored because the object may be destroyed by other means before its time comes;
    // endFrame then just drops the entry.
    delayedDestroys_.push_back({Ref<GameObject>(&object), services_->time->time() + delay});
    return;
  }
  std::vector<GameObject*> subtree;
  collectSubtree(object, subtree);
  // The whole subtree is marked, but only its top is queued, as destroyNow gathers the children
  // again.
  for (GameObject* o : subtree) o->destroyPending_ = true;
  destroyQueue_.emplace_back(&object);
}

void Scene::registerComponent(Component& c) {
  if (c.wants_ & Component::kWantsUpdate) updaters_.push_back(&c);
  if (c.wants_ & Component::kWantsLateUpdate) lateUpdaters_.push_back(&c);
  if (c.wants_ & Component::kWantsFixedUpdate) fixedUpdaters_.push_back(&c);
}

// Can be called repeatedly: awoken_ lets awake run once, enableCalled_ pairs onEnable with
// onDisable, and the search keeps a component from being queued twice. The flags are set before
// the calls, so a nested activation does not repeat them.
void Scene::activateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  if (c.enabled_ && !c.enableCalled_ && c.owner_->activeInHierarchy()) {
    c.enableCalled_ = true;
    c.onEnable();
  }
  if (!c.started_ && std::find(toStart_.begin(), toStart_.end(), &c) == toStart_.end())
    toStart_.push_back(&c);
}

void Scene::deactivateComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.onDisable();
}

void Scene::begin() {
  if (begun_) return;
  begun_ = true;
  // Creation calls for every shown object first, then the enable calls.
  const size_t n = objects_.size();
  std::vector<Component*> shown;
  for (size_t i = 0; i < n && i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.activeInHierarchy()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) shown.push_back(o.components_[k].get());
  }
  for (Component* c : shown)
    if (!c->awoken_ && !c->destroyed_) {
      // Setting the flag here makes activateComponent, in the loop below, skip awake and go
      // straight on to onEnable.
      c->awoken_ = true;
      c->awake();
    }
  for (Component* c : shown) activateComponent(*c);
}

void Scene::runStarts() {
  // The size is read anew on each pass, so a component queued by another's start can start in this
  // same run.
  for (size_t i = 0; i < toStart_.size(); ++i) {
    Component* c = toStart_[i];
    if (!c || c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
  // Components that are hidden or disabled leave the list too: showing or
  // enabling one puts it back (activateComponent), so a hidden window's
  // widgets cost nothing per frame.
  std::erase_if(toStart_, [](Component* c) {
    return !c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled();
  });
}

void Scene::fixedUpdate() {
  // The count is taken first, so components registered during the loop wait for the next call.
  // Indexing, unlike iterators, survives the vector growing.
  const size_t n = fixedUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixedUpdaters_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
  }
}

void Scene::update() {
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->update();
  }
}

void Scene::runSequencesAndCalls() {
  sequences_.resumeDue();
  scheduler_.runDue();
}

void Scene::lateUpdate() {
  const size_t n = lateUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
}

void Scene::endFrame() {
  const double now = services_->time->time();
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (GameObject* o = it->object.get(); !o) {
      it = delayedDestroys_.erase(it);
    } else if (it->at <= now + 1e-6) {
      // With no delay given, this only queues the object; the loop below then removes it in the
      // same frame.
      destroy(*o);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  // A destroy call may queue more destruction; keep going until none is left.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<GameObject>> queue;
    // Swapped out because onDisable and onDestroy may append to the queue during the loop. An
    // object queued twice, or already removed with its parent, has an expired handle by then and
    // is skipped.
    queue.swap(destroyQueue_);
    for (auto& r : queue)
      if (GameObject* o = r.get()) destroyNow(*o);
  }
}

void Scene::retire(const std::vector<Component*>& comps) {
  // Every disable call first, then every destroy call, as when a scene closes.
  for (Component* c : comps) deactivateComponent(*c);
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    if (c->awoken_) c->onDestroy();
    c->destroyed_ = true;
    c->lifetime_.expire();
    // Stopped after onDestroy, so a sequence or call started there is removed too.
    sequences_.stopAll(*c);
    scheduler_.cancel(*c);
  }
}

void Scene::destroyNow(GameObject& object) {
  std::vector<GameObject*> subtree;
  collectSubtree(object, subtree);
  std::vector<Component*> comps;
  for (GameObject* o : subtree) {
    o->destroyPending_ = true;
    for (auto& c : o->components_) comps.push_back(c.get());
  }
  retire(comps);
  auto gone = [](Component* c) { return c->destroyed_; };
  std::erase_if(updaters_, gone);
  std::erase_if(lateUpdaters_, gone);
  std::erase_if(fixedUpdaters_, gone);
  std::erase_if(toStart_, gone);
  // The parent may live on, and its child list must not keep a pointer to a freed transform.
  object.transform().detachFromParent();
  for (GameObject* o : subtree) {
    o->lifetime_.expire();
    o->dead_ = true;
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
}

void Scene::clear() {
  std::vector<Component*> comps;
  for (auto& o : objects_)
    for (auto& c : o->components_) comps.push_back(c.get());
  retire(comps);
  updaters_.clear();
  lateUpdaters_.clear();
  fixedUpdaters_.clear();
  toStart_.clear();
  delayedDestroys_.clear();
  destroyQueue_.clear();
  for (auto& o : objects_) o->lifetime_.expire();
  // Children first, so no transform points at a freed parent.
  while (!objects_.empty()) {
    for (auto& o : objects_) {
      o->transform_.children_.clear();
      o->transform_.parent_ = nullptr;
    }
    objects_.clear();
  }
}

void Scene::moveTo(GameObject& root, Scene& other) {
  if (&other == this) return;
  root.transform().setParent(nullptr, true);
  std::vector<GameObject*> subtree;
  collectSubtree(root, subtree);
  for (GameObject* o : subtree) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
    if (it == objects_.end()) continue;
    // Ownership is taken before the erase, which would otherwise free the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    owned->scene_ = &other;
    for (auto& c : owned->components_) {
      Component* cp = c.get();
      std::erase(updaters_, cp);
      std::erase(lateUpdaters_, cp);
      std::erase(fixedUpdaters_, cp);
      const bool pendingStart = std::find(toStart_.begin(), toStart_.end(), cp) != toStart_.end();
      std::erase(toStart_, cp);
      other.registerComponent(*cp);
      // registerComponent fills just the per-frame lists, so a start still owed has to be carried
      // over here or it would be lost.
      if (pendingStart) other.toStart_.push_back(cp);
      sequences_.moveAll(*cp, other.sequences_);
      scheduler_.moveAll(*cp, other.scheduler_);
    }
    other.objects_.push_back(std::move(owned));
  }
}

}  // namespace nl
