#pragma once
// Scene loading by name or build index, at the end of the frame; the active
// scene; objects kept across loads; the scene-unloaded notification.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"

namespace nl {

struct Services;

/// Builds a whole scene (objects and field values) without running any
/// engine call, or says why it cannot.
class SceneSource {
 public:
  struct Result {
    std::unique_ptr<Scene> scene;
    std::string error;  ///< Names file, line and column when a file is at fault.
  };
  virtual ~SceneSource() = default;
  virtual Result build(std::string_view name, int buildIndex, Services& services) = 0;
};

class SceneManager {
 public:
  using UnloadedListener = std::function<void(const Scene& scene, int buildIndex)>;

  explicit SceneManager(Services& services);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  Services& services() const { return services_; }
  void setSource(SceneSource* source) { source_ = source; }
  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  /// Build index of a scene name, or -1.
  int buildIndexOf(std::string_view name) const;

  /// Requests a load; it happens at the end of the current frame. The last
  /// request of a frame wins.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  /// Loads at once (start-up, tests). Returns the error, empty on success;
  /// on failure the current scene stays.
  std::string loadNow(std::string_view name);
  /// Puts a scene built elsewhere (tests) in place of the current one.
  void replaceActive(std::unique_ptr<Scene> scene);
  bool loadPending() const { return !pending_.empty(); }
  /// Carries out a requested load (end of frame). Returns the error, if any.
  std::string processPendingLoad();

  Scene* activeScene() const { return active_.get(); }
  /// The scene of objects kept across loads; always present.
  Scene& persistentScene() { return *persistent_; }
  /// Keeps a root object (and everything below it) across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  /// Shown object by name in the active scene, then among the kept objects.
  GameObject* find(std::string_view name) const;

  int addUnloadedListener(UnloadedListener fn);
  void removeUnloadedListener(int id);

 private:
  Services& services_;
  SceneSource* source_ = nullptr;
  std::vector<std::string> buildList_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pending_;
  std::map<int, UnloadedListener> listeners_;
  int nextListener_ = 1;
};

}  // namespace nl
