#pragma once
// One loaded scene: it owns its objects and drives their engine calls,
// timed sequences and scheduled calls.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/scheduler.h"
#include "platform/core/sequence_runner.h"

namespace nl {

struct Services;

/// Something that can make objects in a scene: a prefab from content, or code.
class ObjectTemplate : public Asset {
 public:
  static constexpr std::string_view kAssetKind = "template";
  /// Makes the objects under `parent` (or at the root) and returns the root object,
  /// or null with a log line if the template cannot be made.
  virtual GameObject* instantiate(Scene& scene, Transform* parent) const = 0;
};

class Scene {
 public:
  Scene(std::string name, int buildIndex, Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// Position in the build list, or -1 for a scene outside it.
  int buildIndex() const { return buildIndex_; }
  Services& services() const { return *services_; }

  /// Makes an empty object. Once the scene has started, components added to
  /// it get their creation and enable calls at once.
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  /// Makes a template's objects; they take part in the frame at once.
  GameObject* instantiate(const ObjectTemplate& t, Transform* parent = nullptr);
  GameObject* instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation);

  /// Shown object by name, or by path from a root ("Canvas/Options"); null if none.
  /// An object whose destruction is pending is found until the frame ends.
  GameObject* find(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeHidden = false) const {
    for (auto& o : objects_) {
      if (!includeHidden && !o->activeInHierarchy()) continue;
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> roots() const;

  /// Destroys the object and everything below it at the end of the frame, or
  /// `delay` seconds of game time later.
  void destroy(GameObject& object, float delay = 0);

  SequenceRunner& sequences() { return sequences_; }
  Scheduler& scheduler() { return scheduler_; }

  // Engine side, in frame order.
  /// Creation and enable calls for every shown object (once, after loading).
  void begin();
  bool begun() const { return begun_; }
  void runStarts();
  void fixedUpdate();
  void update();
  void runSequencesAndCalls();
  void lateUpdate();
  /// Carries out destruction that is due.
  void endFrame();
  /// Disable and destroy calls for everything; the scene is empty afterwards.
  void clear();

  /// Moves a root object (and everything below it) into another scene.
  void moveTo(GameObject& root, Scene& other);

 private:
  friend class GameObject;
  friend class Component;

  void registerComponent(Component& c);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void destroyNow(GameObject& object);
  /// Disable and destroy calls for these components; they are gone afterwards.
  void retire(const std::vector<Component*>& comps);
  void collectSubtree(GameObject& o, std::vector<GameObject*>& out);
  static void compact(std::vector<Component*>& list);

  std::string name_;
  int buildIndex_;
  Services* services_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, toStart_;
  bool listsDirty_ = false;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<GameObject>> destroyQueue_;
  SequenceRunner sequences_;
  Scheduler scheduler_;
  bool begun_ = false;
};

}  // namespace nl
