#pragma once
// Plays scenes headless for tests: the engine with physics, input, UI,
// animators, audio (null back end) and a persisted store in a fresh temporary data folder, fed
// per frame by the test: hold movement axes, swipe or stick the look, press
// keys, press and release on-screen buttons by object name, turn the view
// towards a point, run for frames or seconds, and read any component.
//
//   Playthrough p;
//   ASSERT_EQ(p.load("1"), "");
//   p.holdAxis("Vertical", 1);
//   p.seconds(2);
//   EXPECT_GT(p.player()->transform().position().z, 5);
//
// Scenes come from the content folder; `addScene` writes a scene of the
// test's own next to them (in a private copy of the scene folder), so a test
// can build just the room it needs and still use every prefab and sound.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace nl {

class AnimationSystem;
class AudioSystem;
class Button;
class ContentLoader;
class FirstPersonController;
class Input;
class KeyValueStore;
class PhysicsWorld;
class UiSystem;

class Playthrough {
 public:
  struct Options {
    std::string contentDir = NL_SOURCE_CONTENT_DIR;
    std::uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;  ///< Unscaled frame length (s). [Limit: > 0]
    Vec2 window{1920, 1080};         ///< Window size the UI lays out for (px).
    /// Prefabs made into objects kept across loads before any scene, as the
    /// game keeps "orientation_notice".
    std::vector<std::string> keptPrefabs;
    /// Extra component types (beside the platform's and the game's).
    std::function<void(ComponentRegistry&)> registerExtra;
  };

  Playthrough() : Playthrough(Options{}) {}
  explicit Playthrough(Options options);
  ~Playthrough();
  Playthrough(const Playthrough&) = delete;
  Playthrough& operator=(const Playthrough&) = delete;

  // Scenes.
  /// Writes `toml` as scene `name` in the private scene folder.
  void addScene(std::string_view name, std::string_view toml);
  /// Loads a scene now; returns the error, empty on success.
  [[nodiscard]] std::string load(std::string_view name);
  Scene& scene() const;
  /// Shown object by name or path; null if none.
  GameObject* find(std::string_view path) const;
  /// The first component T on the object at `path`, or null.
  template <class T>
  T* get(std::string_view path) const {
    GameObject* o = find(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  /// The first component T anywhere in the scene (hidden objects included).
  template <class T>
  T* any() const {
    return scene().findObjectOfType<T>(true);
  }
  /// The player controller on the object tagged "Player", or null.
  FirstPersonController* player() const;

  // Input, applied from the next frame on.
  /// Holds a virtual axis ("Horizontal", "Vertical", "Horizontal1", ...) until
  /// changed. [-1, 1]
  void holdAxis(std::string_view axis, float value);
  void releaseAxes();
  /// A look delta of the on-screen controls on every following frame (0 stops
  /// it).
  void holdSwipe(Vec2 deltaPerFrame);
  void keyDown(std::string_view key);
  void keyUp(std::string_view key);
  /// Presses (and holds) the shown, interactable button of that object name.
  /// False when no such button is shown.
  bool press(std::string_view buttonName);
  /// Releases a held button; with `click`, the click follows as a finger's
  /// would.
  bool release(std::string_view buttonName, bool click = true);
  /// Press and release at once.
  bool click(std::string_view buttonName);
  // Real devices, through Input as the window's event pump feeds it; each
  // runs the frames the press and the release take.
  /// Key down, a frame, key up, a frame.
  void tapKey(std::string_view key);
  /// Gamepad button down, a frame, up, a frame.
  void tapPad(std::string_view button);
  /// Moves the mouse to the middle of the shown button of that object name and
  /// clicks the left button there. False when no such button is shown.
  bool mouseClick(std::string_view buttonName);
  /// Turns the player's body (yaw) and camera (pitch) to look at a world point.
  void lookAt(const Vec3& worldPoint);

  // Time.
  void frames(int n);
  void seconds(float s);
  /// Runs until `done` holds (checked after each frame) or `maxSeconds` pass.
  bool runUntil(const std::function<bool()>& done, float maxSeconds);

  // Services.
  Engine& engine() { return *engine_; }
  Services& services() { return engine_->services(); }
  KeyValueStore& store() { return *store_; }
  Input& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  PhysicsWorld& physics() { return *physics_; }
  AudioSystem& audio() { return *audio_; }
  float frameTime() const { return options_.frameTime; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  class Feeder;
  Button* shownButton(std::string_view name) const;

  Options options_;
  std::filesystem::path root_;  ///< Private temp folder: data/ and content/.
  std::filesystem::path dataDir_;
  std::filesystem::path contentDir_;
  // Destroyed in reverse: scenes go first, while every service still exists.
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<AnimationSystem> animation_;  ///< Doors and actors swing as in the game.
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Feeder> feeder_;
  std::unique_ptr<ContentLoader> loader_;
};

}  // namespace nl
