/*
 * Holds one replaceable active scene beside a persistent one that survives loads. A load request
 * only stores a name; processPendingLoad later hands it to loadNow, which has the source build the
 * scene and replaceActive swap it in. Swapping clears the old scene, notifies the listeners, then
 * begins the new one.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/log.h"
#include "platform/core/services.h"

namespace nl {

SceneManager::SceneManager(Services& services)
    : services_(services), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, services)) {
  persistent_->begin();
}

SceneManager::~SceneManager() {
  // The active scene goes first, so its onDestroy calls can still reach the kept objects.
  active_.reset();
  persistent_.reset();
}

int SceneManager::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::loadScene(std::string_view name) {
  pending_ = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log::error("cannot load scene {}: the build list has {} scenes", buildIndex, buildList_.size());
    return;
  }
  pending_ = buildList_[static_cast<size_t>(buildIndex)];
}

std::string SceneManager::processPendingLoad() {
  if (pending_.empty()) return {};
  // The request is taken out before loading, so one made while the new scene begins stays pending
  // for the next call instead of being wiped.
  const std::string name = std::move(pending_);
  pending_.clear();
  std::string err = loadNow(name);
  if (!err.empty()) log::error("{}", err);
  return err;
}

std::string SceneManager::loadNow(std::string_view name) {
  if (!source_) return "cannot load scene '" + std::string(name) + "': no scene source";
  // Build the new scene completely before touching the current one, so a
  // broken file never leaves half a scene behind.
  SceneSource::Result r = source_->build(name, buildIndexOf(name), services_);
  if (!r.scene) return r.error.empty() ? "cannot load scene '" + std::string(name) + "'" : r.error;
  replaceActive(std::move(r.scene));
  return {};
}

void SceneManager::replaceActive(std::unique_ptr<Scene> scene) {
  if (active_) {
    std::unique_ptr<Scene> old = std::move(active_);
    old->clear();
    const int index = old->buildIndex();
    // The loop runs over a copy, so a listener may add or remove entries without upsetting it.
    // Listeners see a scene already emptied by clear.
    for (auto& [id, fn] : std::map<int, UnloadedListener>(listeners_)) fn(*old, index);
  }
  active_ = std::move(scene);
  if (active_) active_->begin();
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
  Scene& from = object.scene();
  if (&from == persistent_.get()) return;
  // Passing a child keeps its whole tree, from the root down.
  GameObject& root = object.transform().root().gameObject();
  from.moveTo(root, *persistent_);
}

GameObject* SceneManager::find(std::string_view name) const {
  if (active_)
    if (GameObject* o = active_->find(name)) return o;
  return persistent_->find(name);
}

int SceneManager::addUnloadedListener(UnloadedListener fn) {
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(fn));
  return id;
}

void SceneManager::removeUnloadedListener(int id) {
  listeners_.erase(id);
}

}  // namespace nl
