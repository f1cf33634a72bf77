/*
 * Runs the game's systems inside a test process and lets a test play them: load a scene, hold
 * axes, keys or swipes, press buttons, advance time. The constructor mirrors the content folder
 * into a private temporary one, reads the configuration, wires services and subsystems, registers
 * components and assets, and then makes the loader. Input calls only set state; frames is where
 * the engine steps, and the other timing helpers go through it. Set-up errors are thrown as
 * exceptions.
 */
#include "support/playthrough/playthrough.h"

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "enemy/enemy_components.h"
#include "level_ui/level_ui_components.h"
#include "menus/menus_components.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/controller_loader.h"
#include "platform/audio/audio_assets.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_loader.h"
#include "platform/core/log.h"
#include "platform/house/house_builder.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "player/first_person_controller.h"
#include "player/player_components.h"
#include "prefs/first_run_defaults.h"

namespace nl {

namespace fs = std::filesystem;

// Feeds the held look deltas after Input has begun the frame (which clears
// them).
class Playthrough::Feeder : public Subsystem {
 public:
  explicit Feeder(Input& input) : input_(input) {}
  void beginFrame() override {
    // Only a nonzero direction is fed, so a purely sideways swipe adds nothing to the vertical
    // axis.
    if (swipe.x != 0) input_.addTouchDelta("Horizontal1", swipe.x);
    if (swipe.y != 0) input_.addTouchDelta("Vertical1", swipe.y);
  }
  // Movement per frame, added again each frame until the test sets it back to zero.
  Vec2 swipe{0};

 private:
  // Not owned: the Input must outlive the feeder, which is why the destructor releases the feeder
  // first.
  Input& input_;
};

namespace {

// The process id separates test processes and the counter separates playthroughs within one
// process, so no two live ones share a folder. Leftovers under the same name are cleared first.
fs::path freshRoot() {
  static std::atomic<int> counter{0};
  fs::path p = fs::temp_directory_path() /
               ("nl_play_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// A content folder that is the real one, except that its scene folder is
// private so tests can add scenes.
void mirrorContent(const fs::path& real, const fs::path& mirror) {
  fs::create_directories(mirror / "scenes");
  for (const auto& e : fs::directory_iterator(real)) {
    // The scene folder is not linked as a whole, since a file added through such a link would land
    // in the real content. It is a real folder here, with links to the single scene files.
    if (e.path().filename() == "scenes") continue;
    // The target has to be absolute: a relative link would be resolved from the folder that holds
    // the link, not from the working directory.
    fs::create_directory_symlink(fs::absolute(e.path()), mirror / e.path().filename());
  }
  if (!fs::exists(real / "scenes")) return;
  for (const auto& e : fs::directory_iterator(real / "scenes"))
    fs::create_symlink(fs::absolute(e.path()), mirror / "scenes" / e.path().filename());
}

// Does not return, so callers may carry on as if their check had passed; scene() relies on this
// when it dereferences its pointer.
[[noreturn]] void setupFailed(const std::string& what) {
  throw std::runtime_error("playthrough set-up: " + what);
}

}  // namespace

Playthrough::Playthrough(Options options) : options_(std::move(options)) {
  log::setConsole(false);
  root_ = freshRoot();
  dataDir_ = root_ / "data";
  contentDir_ = root_ / "content";
  fs::create_directories(dataDir_);
  mirrorContent(options_.contentDir, contentDir_);

  ui_ = std::make_unique<UiSystem>();
  ui_->setWindowSize(options_.window);
  engine_ = std::make_unique<Engine>(options_.seed);
  Engine& e = *engine_;
  const fs::path config = contentDir_ / "config";
  // The layer table has to be filled first, because the physics settings are read against it just
  // below.
  if (std::string err = loadLayerTable((config / "layers.toml").string(), e.layers()); !err.empty())
    setupFailed(err);
  PhysicsSettingsResult physics =
      loadPhysicsSettings((config / "physics.toml").string(), e.layers());
  if (!physics.error.empty()) setupFailed(physics.error);
  InputConfigResult bindings = loadInputConfig((config / "input.toml").string());
  if (!bindings.ok()) setupFailed(bindings.error);

  input_ = std::make_unique<Input>(&e.time());
  input_->setUi(ui_.get());
  input_->setBindings(std::move(bindings.bindings));
  physics_ = std::make_unique<PhysicsWorld>(physics.settings);
  audio_ = std::make_unique<AudioSystem>(e.time());
  animation_ = std::make_unique<AnimationSystem>(e.scenes());
  store_ = std::make_unique<KeyValueStore>(dataDir_);
  feeder_ = std::make_unique<Feeder>(*input_);

  Services& sv = e.services();
  sv.ui = ui_.get();
  sv.input = input_.get();
  sv.physics = physics_.get();
  sv.audio = audio_.get();
  sv.store = store_.get();
  // Input comes before the feeder on purpose: it clears the look deltas as the frame begins, and
  // the feeder then adds the held ones. The other way round a held swipe would be wiped before
  // use.
  e.addSubsystem(*input_);
  e.addSubsystem(*feeder_);
  e.addSubsystem(*ui_);
  e.addSubsystem(*physics_);
  e.addSubsystem(*animation_);
  e.addSubsystem(*audio_);

  ComponentRegistry& r = e.registry();
  registerUiComponents(r);
  registerInputComponents(r);
  registerRenderComponents(r);
  r.add<Animator>();
  r.add<AudioSource>();
  r.add<AudioListener>();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<CapsuleCollider>();
  r.add<MeshCollider>();
  r.add<Rigidbody>();
  r.add<CharacterController>();
  r.add<HouseBuilder>();
  r.add<FirstRunDefaults>();
  registerPlayerComponents(r);
  registerLevelUiComponents(r);
  // Enemy: level scenes hold one. Without a navigation service here its agent
  // stays off the mesh, so it stands where the scene puts it.
  r.add<NavMeshAgent>();
  r.add<NavMeshSurface>();
  registerEnemyComponents(r);
  registerMenuComponents(r);
  // A test's own components are added after the game's and before the loader is made and any
  // prefab is kept, so that scenes and prefabs can use them.
  if (options_.registerExtra) options_.registerExtra(r);
  // As in the game's headless runs: clips are rendered only if a test listens.
  registerAudioAssets(e.assets(), contentDir_.string(), AudioAssetOptions{{}, false});
  registerAnimationAssets(e.assets(), contentDir_.string());
  registerRenderAssets(e.assets());

  loader_ = std::make_unique<ContentLoader>(contentDir_.string(), r, e.assets(), e.layers());
  std::vector<std::string> buildList;
  // Content without a build list is allowed; the scene manager then gets an empty one.
  if (fs::exists(contentDir_ / "scenes" / "build.toml")) {
    if (auto err = loader_->loadBuildList(buildList)) setupFailed(err->text());
  }
  e.scenes().setSource(loader_.get());
  e.scenes().setBuildList(buildList);
  for (const std::string& prefab : options_.keptPrefabs)
    if (std::string err = loader_->keepPrefab(prefab, e.scenes()); !err.empty()) setupFailed(err);
}

Playthrough::~Playthrough() {
  // Scenes first, while the services their components leave still exist.
  engine_->scenes().replaceActive(nullptr);
  // The engine goes after the systems built on its clock and scenes, such as input, audio and
  // animation. The feeder goes before the input it refers to.
  loader_.reset();
  feeder_.reset();
  store_.reset();
  animation_.reset();
  audio_.reset();
  physics_.reset();
  input_.reset();
  engine_.reset();
  ui_.reset();
  // The error code overload keeps a failed clean-up from throwing out of the destructor. Removing
  // the tree deletes the links in it, not the real content they point to.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Playthrough::addScene(std::string_view name, std::string_view toml) {
  // The mirrored scenes are links to the real files: drop the link first, so
  // the test's scene never overwrites the game's own.
  const fs::path file = contentDir_ / "scenes" / (std::string(name) + ".toml");
  std::error_code ec;
  fs::remove(file, ec);
  std::ofstream(file) << toml;
}

std::string Playthrough::load(std::string_view name) {
  return engine_->scenes().loadNow(name);
}

// Throws when nothing is loaded; find and player go through here, so they need a loaded scene too.
Scene& Playthrough::scene() const {
  Scene* s = engine_->scenes().activeScene();
  if (!s) setupFailed("no scene loaded");
  return *s;
}

GameObject* Playthrough::find(std::string_view path) const {
  return scene().find(path);
}

// Null if no object carries the tag or the tagged one has no controller.
FirstPersonController* Playthrough::player() const {
  GameObject* p = scene().findWithTag("Player");
  return p ? p->getComponent<FirstPersonController>() : nullptr;
}

// This object's address marks the source, so releaseAxes can drop what was held here without
// naming the axes.
void Playthrough::holdAxis(std::string_view axis, float value) {
  input_->setAxisSource(this, axis, value);
}

void Playthrough::releaseAxes() {
  input_->clearAxisSources(this);
}

void Playthrough::holdSwipe(Vec2 deltaPerFrame) {
  feeder_->swipe = deltaPerFrame;
}

// Only records the change; the game reacts in the frames that follow, so a test has to step at
// least one before letting go.
void Playthrough::keyDown(std::string_view key) {
  input_->onKey(key, true);
}
void Playthrough::keyUp(std::string_view key) {
  input_->onKey(key, false);
}

// Several buttons may share a name; the first that can be used at the moment wins, and null means
// that none can.
Button* Playthrough::shownButton(std::string_view name) const {
  for (Button* b : ui_->findButtons(name))
    if (b->isInteractable()) return b;
  return nullptr;
}

bool Playthrough::press(std::string_view buttonName) {
  Button* b = shownButton(buttonName);
  if (!b) return false;
  b->press();
  // Reports whether the press took hold, so false covers both a missing button and one that did
  // not accept it.
  return b->isPressed();
}

bool Playthrough::release(std::string_view buttonName, bool click) {
  // Searches by pressed state and not through shownButton, so that a button which stopped being
  // interactable while held is still let go.
  for (Button* b : ui_->findButtons(buttonName)) {
    if (!b->isPressed()) continue;
    b->release(click);
    return true;
  }
  return false;
}

// No frame runs between press and release or after them, so a test can read what the click did
// before the next update changes it.
bool Playthrough::click(std::string_view buttonName) {
  return press(buttonName) && release(buttonName, true);
}

void Playthrough::tapKey(std::string_view key) {
  // Down and up each get a frame of their own; without a step between them no frame would run with
  // the key held.
  input_->onKey(key, true);
  frames(1);
  input_->onKey(key, false);
  frames(1);
}

void Playthrough::tapPad(std::string_view button) {
  input_->onGamepadButton(button, true);
  frames(1);
  input_->onGamepadButton(button, false);
  frames(1);
}

// Takes the route of a real pointer, unlike click: the cursor moves to the button's centre, and
// press and release fall in separate frames. True means only that a button of that name was found,
// so the caller has to check the effect.
bool Playthrough::mouseClick(std::string_view buttonName) {
  const std::vector<Button*> shown = ui_->findButtons(buttonName);
  if (shown.empty()) return false;
  const Vec2 at = ui_->rectOf(shown.front()->gameObject()).center();
  // The second argument is the distance moved, new position minus old, so it must be worked out
  // before the position changes.
  input_->onMouseMove(at, at - input_->mousePosition());
  input_->onMouseButton(0, true);
  frames(1);
  input_->onMouseButton(0, false);
  frames(1);
  return true;
}

// Splits the aim in two: the body turns about the vertical and the camera tilts within it. For a
// point 1 ahead along +z and 1 up, yaw is 0 and pitch 45; the camera gets -45, because a positive
// turn about x tips the view down. Does nothing without a player or a camera.
void Playthrough::lookAt(const Vec3& worldPoint) {
  FirstPersonController* p = player();
  if (!p || !p->m_PlayerCamera) return;
  Transform& body = p->transform();
  Transform& camera = p->m_PlayerCamera->transform();
  const Vec3 d = worldPoint - camera.position();
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  body.setRotation(angleAxis(yaw, Vec3(0, 1, 0)));
  camera.setLocalRotation(angleAxis(-pitch, Vec3(1, 0, 0)));
  // Hands the new rotations to the mouse look, so that it carries on from this view.
  p->m_MouseLook.CaptureRotations(body, camera);
}

void Playthrough::frames(int n) {
  for (int i = 0; i < n; ++i) {
    engine_->step(options_.frameTime);
    // Ticked with unscaled time, so the store's clock keeps running while a test has set the time
    // scale to 0.
    store_->tick(engine_->time().unscaledTime());
  }
}

void Playthrough::seconds(float s) {
  // Rounds up to whole frames, but first takes off a little slack: if float division turns 5
  // frames into 5.000001, the result is still 5 and not 6.
  frames(static_cast<int>(std::ceil(s / options_.frameTime - 1e-4f)));
}

// Steps first and checks afterwards, so a condition that already holds still costs one frame, and
// a limit of zero returns false without asking. On success, time stands at the end of the first
// frame where the condition was true.
bool Playthrough::runUntil(const std::function<bool()>& done, float maxSeconds) {
  const int limit = static_cast<int>(std::ceil(maxSeconds / options_.frameTime));
  for (int i = 0; i < limit; ++i) {
    frames(1);
    if (done()) return true;
  }
  return false;
}

}  // namespace nl
