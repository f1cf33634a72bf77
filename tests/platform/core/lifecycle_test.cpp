/*
 * Pins down which calls components get, and in what order, as scenes start, frames run and objects
 * are hidden or destroyed. The fixture makes a scene with Recorders on A and B active, and each
 * call they get adds "name.call" to one shared journal. Tests clear the journal, act, and compare
 * the whole list, so an extra call fails as surely as a missing one. step() runs a full frame
 * including its end, while frame() and endFrame() let a test look in between.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "recorder.h"

namespace nl {
namespace {

using testing::Journal;
using testing::Recorder;

class Quiet : public Component {};  // overrides no per-frame call

struct LifecycleTest : ::testing::Test {
  Journal journal;  // outlives the engine, which calls into it when it closes
  Engine engine;
  Scene* scene = nullptr;

  void SetUp() override {
    auto s = std::make_unique<Scene>("test", -1, engine.services());
    // Taken before the move below; the engine owns the scene afterwards and this pointer only
    // borrows it.
    scene = s.get();
    // Objects made before the scene begins get their calls when it begins.
    scene->createObject("A").addComponent<Recorder>(journal);
    scene->createObject("B").addComponent<Recorder>(journal);
    engine.scenes().replaceActive(std::move(s));
  }
};

TEST_F(LifecycleTest, SceneStartThenOneFrameInEngineOrder) {
  // The calls go in passes over all objects: B is awake before A is enabled, so onEnable may rely
  // on other objects having had their awake.
  EXPECT_EQ(journal, (Journal{"A.awake", "B.awake", "A.enable", "B.enable"}));
  journal.clear();
  engine.step(0.02f);  // exactly one physics step is owed
  EXPECT_EQ(journal, (Journal{"A.start", "B.start", "A.fixed", "B.fixed", "A.update", "B.update",
                              "A.late", "B.late"}));
  journal.clear();
  engine.step(0.01f);  // half a step: no physics call, no second start
  EXPECT_EQ(journal, (Journal{"A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(LifecycleTest, HiddenObjectsGetNoCallsUntilShown) {
  GameObject& c = scene->createObject("C");
  // Hidden before the Recorder is added, so its awake is still outstanding when the object is
  // shown later.
  c.setActive(false);
  c.addComponent<Recorder>(journal);
  journal.clear();
  engine.step(0.01f);
  // A and B go on writing lines, so only those that begin with "C." count against the test.
  for (const auto& line : journal) EXPECT_NE(line.rfind("C.", 0), 0u) << line;
  EXPECT_EQ(scene->find("C"), nullptr) << "look-ups by name see shown objects only";

  journal.clear();
  c.setActive(true);
  EXPECT_EQ(journal, (Journal{"C.awake", "C.enable"}));
  journal.clear();
  engine.step(0.01f);
  EXPECT_EQ(journal.front(), "C.start") << "start comes just before the first frame call";
  EXPECT_EQ(scene->find("C"), &c);

  journal.clear();
  c.setActive(false);
  EXPECT_EQ(journal, (Journal{"C.disable"}));
}

TEST_F(LifecycleTest, HidingAParentHidesTheSubtree) {
  GameObject& parent = *scene->find("A");
  GameObject& child = scene->createObject("Child", &parent.transform());
  child.addComponent<Recorder>(journal);
  journal.clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  // The calls come within setActive, parent first. The child's own flag stays true, so only its
  // state in the hierarchy changes.
  EXPECT_EQ(journal, (Journal{"A.disable", "Child.disable"}));
  EXPECT_EQ(parent.getComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(parent.getComponentInChildren<Recorder>(true), nullptr);
  // The search upwards begins at the object itself and here finds the child's own Recorder,
  // although the child is hidden.
  EXPECT_EQ(child.getComponentInParent<Recorder>(), child.getComponent<Recorder>());
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  GameObject& a = *scene->find("A");
  Ref<GameObject> ref(&a);
  // Gets the start calls out of the way, so the journal below holds one plain frame.
  engine.step(0.02f);
  journal.clear();

  scene->destroy(a);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_EQ(scene->find("A"), &a);
  engine.frame(0.02f);
  EXPECT_TRUE(ref);
  engine.endFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene->find("A"), nullptr);
  // The request waits for the end of the frame, so A still took part in it.
  EXPECT_EQ(journal, (Journal{"A.fixed", "B.fixed", "A.update", "B.update", "A.late", "B.late",
                              "A.disable", "A.destroy"}));
}

TEST_F(LifecycleTest, DelayedDestructionCountsGameTime) {
  GameObject& b = *scene->find("B");
  Ref<GameObject> ref(&b);
  scene->destroy(b, 0.1f);
  engine.time().setTimeScale(0);
  // 20 steps are 0.4 s of real time, four times the delay, so a countdown on real time would have
  // destroyed B here.
  for (int i = 0; i < 20; ++i) engine.step(0.02f);
  EXPECT_TRUE(ref) << "time scale 0 holds a delayed destruction";
  engine.time().setTimeScale(1);
  // The delay of 0.1 s is five steps of 0.02 s: after four B is still there, and the fifth removes
  // it.
  for (int i = 0; i < 4; ++i) engine.step(0.02f);
  EXPECT_TRUE(ref);
  engine.step(0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsFrameCalls) {
  auto* rec = scene->find("A")->getComponent<Recorder>();
  engine.step(0.02f);
  journal.clear();
  rec->setEnabled(false);
  engine.step(0.02f);
  EXPECT_EQ(journal, (Journal{"A.disable", "B.fixed", "B.update", "B.late"}));
  journal.clear();
  // Enabling again brings no second awake or start.
  rec->setEnabled(true);
  EXPECT_EQ(journal, (Journal{"A.enable"}));
}

TEST(ComponentWants, OnlyOverridersAreTicked) {
  // The set of wanted calls is worked out at compile time from what a class overrides. A new
  // per-frame call in Recorder would have to be added to the mask below.
  static_assert(wantsOf<Quiet>() == 0);
  static_assert(wantsOf<Recorder>() == (Component::kWantsUpdate | Component::kWantsLateUpdate |
                                        Component::kWantsFixedUpdate));
}

TEST(SceneLookups, ByTagAndPath) {
  Engine engine;
  auto s = std::make_unique<Scene>("t", -1, engine.services());
  GameObject& canvas = s->createObject("Canvas");
  GameObject& window = s->createObject("Options", &canvas.transform());
  GameObject& player = s->createObject("Player");
  player.setTag("Player");
  // The Scene stays where it is on the heap when its unique_ptr is moved, so this reference and
  // those to its objects remain valid.
  Scene& scene = *s;
  engine.scenes().replaceActive(std::move(s));
  EXPECT_EQ(scene.find("Canvas/Options"), &window);
  EXPECT_EQ(scene.find("Canvas/Nothing"), nullptr);
  EXPECT_EQ(scene.findWithTag("Player"), &player);
  player.setActive(false);
  EXPECT_EQ(scene.findWithTag("Player"), nullptr);
}

}  // namespace
}  // namespace nl
