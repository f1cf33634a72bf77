#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level_ui/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/handle.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "player/break_glass_script.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

std::string vec(const Vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

/// A prefab instance at a position.
std::string placed(std::string_view name, std::string_view prefab, const Vec3& at) {
  return "\n[[object]]\nname = \"" + std::string(name) + "\"\nprefab = \"" + std::string(prefab) +
         "\"\nposition = " + vec(at) + "\n";
}

/// A static 0.4 m box tagged "Pick" (the probe needs no rigid body).
std::string pickTarget(std::string_view name, const Vec3& at) {
  return "\n[[object]]\nname = \"" + std::string(name) +
         "\"\ntag = \"Pick\"\nposition = " + vec(at) +
         "\n  [[object.component]]\n  type = \"BoxCollider\"\n  size = [0.4, 0.4, 0.4]\n";
}

std::string trigger(std::string_view name, const Vec3& at, const Vec3& size) {
  return "\n[[object]]\nname = \"" + std::string(name) + "\"\nposition = " + vec(at) +
         "\n  [[object.component]]\n  type = \"BoxCollider\"\n  isTrigger = true\n  size = " +
         vec(size) + "\n";
}

struct CarryTest : ::testing::Test {
  explicit CarryTest(float frameTime = 1.0f / 60) : play(withFrameTime(frameTime)) {}
  static Playthrough::Options withFrameTime(float frameTime) {
    Playthrough::Options o;
    o.frameTime = frameTime;
    return o;
  }

  Playthrough play;
  FirstPersonController* p = nullptr;

  /// Loads `extra` beside the floor, HUD and player (at the origin, facing +Z)
  /// as level "4" and lets the player settle.
  void start(const std::string& extra, float storedVolume = 1) {
    if (storedVolume >= 0) prefs::set(play.store(), prefs::kVolume, storedVolume);
    play.addScene("4", rooms::basicLevel() + extra);
    ASSERT_EQ(play.load("4"), "");
    p = play.player();
    ASSERT_NE(p, nullptr);
    play.frames(60);  // set-up, landing, and past the carry's rotation ramp
    ASSERT_NE(p->m_UiController, nullptr);
  }
  GameObject& pickButton() const { return p->m_UiController->pickButton->gameObject(); }
  GameObject& dropButton() const { return p->m_UiController->dropButton->gameObject(); }
  Slider& meter() const { return *p->m_ThrowForceSlider; }
  Transform& camera() const { return p->m_PlayerCamera->transform(); }

  /// Moves an object and lets the physics see it before the next probe.
  void moveTo(std::string_view path, const Vec3& at) {
    play.find(path)->transform().setPosition(at);
    play.physics().syncTransforms();
  }
  /// Looks at the object, then takes it in hand with a click.
  void pickUp(std::string_view path) {
    play.lookAt(play.find(path)->transform().position());
    play.frames(2);
    ASSERT_TRUE(pickButton().activeSelf()) << "pick button for " << path;
    ASSERT_TRUE(play.click("PickButton"));
    ASSERT_TRUE(p->m_IsHolding);
  }
  /// Holds the drop button for `frames` frames, then lets go.
  void throwAfter(int frames) {
    ASSERT_TRUE(play.press("DropButton"));
    play.frames(frames);
    ASSERT_TRUE(play.release("DropButton"));
  }
};

// The probe reaches 2.8 m from the ray's start; nearer or farther is decided
// by the hit distance alone.
TEST_F(CarryTest, PickButtonWithinReachOnly) {
  ASSERT_NO_FATAL_FAILURE(start(pickTarget("Target", Vec3(0, 1.6f, 10))));
  const Vec3 origin = p->m_LookRay.origin;
  ASSERT_NEAR(glm::dot(p->m_LookRay.direction, Vec3(0, 0, 1)), 1, 1e-4f);
  struct Case {
    float distance;
    bool shown;
  };
  for (const Case c : {Case{2.0f, true}, Case{2.9f, false}, Case{2.8f, true}, Case{3.5f, false}}) {
    // The box's near face at `distance` along the ray.
    moveTo("Target", Vec3(origin.x, origin.y, origin.z + c.distance + 0.2f));
    play.frames(1);
    EXPECT_EQ(pickButton().activeSelf(), c.shown) << "at " << c.distance;
    if (c.shown) {
      EXPECT_EQ(p->m_PickedObject, play.find("Target"));
    }
  }
}

TEST_F(CarryTest, TriggerBetweenCameraAndObjectDoesNotBlock) {
  ASSERT_NO_FATAL_FAILURE(start(pickTarget("Target", Vec3(0, 1.62f, 2.5f)) +
                                trigger("Zone", Vec3(0, 1.6f, 1.2f), Vec3(2, 2, 0.4f))));
  play.lookAt(play.find("Target")->transform().position());
  play.frames(2);
  EXPECT_TRUE(pickButton().activeSelf());
  EXPECT_EQ(p->m_PickedObject, play.find("Target"));
}

// The button stands for what is in view: looking away to a wall drops the
// candidate, so the use key takes nothing; the listener is added once
// however long the player looks.
TEST_F(CarryTest, LookingAwayDropsTheCandidate) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Ball", "ball", Vec3(0, 0.12f, 1.6f)) +
                                rooms::box("Wall", -1.8f, 1.5f, 0, 0.2f, 3, 4)));
  Button& pick = *p->m_UiController->pickButton;
  EXPECT_FALSE(pickButton().activeSelf()) << "hidden at level start";
  play.lookAt(play.find("Ball")->transform().position());
  play.frames(10);
  EXPECT_TRUE(pickButton().activeSelf());
  EXPECT_EQ(pick.clickListenerCount(), 1u);

  play.lookAt(Vec3(-1.7f, 1.6f, 0));
  play.frames(3);
  EXPECT_FALSE(pickButton().activeSelf()) << "the ball is out of view";
  EXPECT_EQ(p->m_PickedObject, nullptr);
  EXPECT_EQ(pick.clickListenerCount(), 0u);
  play.keyDown("e");
  play.frames(1);
  play.keyUp("e");
  play.frames(1);
  EXPECT_FALSE(p->m_IsHolding) << "the use key takes nothing out of view";

  play.lookAt(play.find("Ball")->transform().position());
  play.frames(2);
  ASSERT_TRUE(pickButton().activeSelf());
  ASSERT_TRUE(play.click("PickButton"));
  EXPECT_TRUE(p->m_IsHolding);
  EXPECT_EQ(play.find("Ball")->transform().parent(), &camera());
  EXPECT_EQ(pick.clickListenerCount(), 0u);
  EXPECT_FALSE(p->m_PickListenerAdded);

  play.lookAt(Vec3(0, 20, 5));  // the sky
  play.frames(2);
  EXPECT_FALSE(pickButton().activeSelf());
}

TEST_F(CarryTest, PickUpTakesTheObjectInHand) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f)) +
                                placed("Ball", "ball", Vec3(0.8f, 0.12f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  GameObject& box = *play.find("Box");
  const Rigidbody& body = *box.getComponent<Rigidbody>();
  EXPECT_EQ(body.angularDrag(), 10);
  EXPECT_EQ(body.drag(), 10);
  EXPECT_FALSE(body.useGravity());
  EXPECT_LT(body.mass(), 1e-6f) << "weightless while carried";
  EXPECT_FALSE(body.isKinematic()) << "the physics keeps simulating a carried object";
  EXPECT_LT(glm::distance(box.transform().position(), p->m_HandPoint->position()), 1e-4f);
  EXPECT_EQ(box.transform().parent(), p->m_HandPoint->parent());
  EXPECT_FALSE(pickButton().activeSelf());
  EXPECT_TRUE(dropButton().activeSelf());
  EXPECT_FALSE(meter().gameObject().activeSelf());

  // While carrying, another pickable under the ray changes nothing.
  play.lookAt(play.find("Ball")->transform().position());
  play.frames(3);
  EXPECT_EQ(p->m_PickedObject, &box);
  EXPECT_FALSE(pickButton().activeSelf());
}

// The carried object is held low on the right of the view, below the camera
// (which the renderer draws over the house, so it never sinks into a wall),
// and goes with the view wherever the player looks; thrown, it leaves the
// view's hold.
TEST_F(CarryTest, CarriedObjectIsShownInTheHandUntilThrown) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  Transform& box = play.find("Box")->transform();
  const Camera& cam = *p->m_PlayerCamera;
  const Vec3 eye = camera().position();
  for (const Vec3& look : {Vec3(0, 0, 5), Vec3(5, 1, 0), Vec3(-3, -2, -3)}) {
    SCOPED_TRACE(::testing::PrintToString(look));
    play.lookAt(eye + look);
    play.frames(20);
    ASSERT_TRUE(box.isChildOf(camera())) << "held by the view";
    const Vec4 clip =
        cam.projectionMatrix(16.0f / 9.0f) * cam.viewMatrix() * Vec4(box.position(), 1);
    ASSERT_GT(clip.w, 0) << "in front of the eye";
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    EXPECT_GT(ndc.x, 0.2f) << "on the right";
    EXPECT_LT(ndc.x, 1.0f) << "inside the view";
    EXPECT_LT(ndc.y, -0.2f) << "low";
    EXPECT_GT(ndc.y, -1.0f) << "inside the view";
  }
  ASSERT_NO_FATAL_FAILURE(throwAfter(10));
  EXPECT_FALSE(box.isChildOf(camera())) << "thrown, it is no longer in the hand";
}

// Knocked 1 m off the hand the object comes back at 3 m/s; knocked beyond
// 3 m (after this frame's 3 m/s step) it is put back within the frame.
TEST_F(CarryTest, CarriedObjectFollowsTheHand) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  play.lookAt(camera().position() + Vec3(0, 0, 5));
  play.frames(5);
  Transform& box = play.find("Box")->transform();
  const auto offHand = [&] { return glm::distance(box.position(), p->m_HandPoint->position()); };
  EXPECT_LT(offHand(), 1e-3f);

  const float dt = play.frameTime();
  box.setPosition(p->m_HandPoint->position() + Vec3(1, 0, 0));
  play.frames(1);
  EXPECT_NEAR(offHand(), 1 - 3 * dt, 0.01f);
  play.frames(10);
  EXPECT_NEAR(offHand(), 1 - 3 * 11 * dt, 0.02f);

  box.setPosition(p->m_HandPoint->position() + Vec3(3.1f, 0, 0));
  box.setRotation(angleAxis(90, Vec3(0, 0, 1)));
  play.frames(1);
  EXPECT_LT(offHand(), 1e-3f);
  EXPECT_GT(glm::dot(box.rotation(), p->m_HandPoint->rotation()), 0.9999f);
}

// The meter climbs 0.07 a frame to 2.3 in 33 frames, falls back to 0 in 33
// more, and the sweep starts again.
TEST_F(CarryTest, ThrowMeterSweepsIn66Frames) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  ASSERT_TRUE(play.press("DropButton"));
  EXPECT_TRUE(p->m_IsCharging);
  EXPECT_TRUE(meter().gameObject().activeSelf());
  EXPECT_EQ(meter().value(), 0);
  std::vector<float> values;
  for (int i = 0; i < 70; ++i) {
    play.frames(1);
    values.push_back(meter().value());
  }
  for (int k = 1; k <= 70; ++k) {
    const int inSweep = (k - 1) % 66 + 1;
    const float expected = inSweep <= 33 ? std::min(0.07f * inSweep, 2.3f)
                                         : std::max(2.3f - 0.07f * (inSweep - 33), 0.f);
    EXPECT_NEAR(values[k - 1], expected, 1e-4f) << "frame " << k;
  }
  EXPECT_FLOAT_EQ(values[32], 2.3f) << "the top is exactly the meter's maximum";

  p->DropButtonDown();  // a second press while charging starts nothing new
  play.frames(1);
  EXPECT_NEAR(meter().value(), 0.07f * 5, 1e-4f);

  ASSERT_TRUE(play.release("DropButton"));
  const float released = meter().value();
  EXPECT_FALSE(p->m_IsCharging);
  EXPECT_FALSE(meter().gameObject().activeSelf());
  EXPECT_FLOAT_EQ(p->m_ThrowForce, released);
  play.frames(5);
  EXPECT_EQ(meter().value(), released) << "the restarted sweep was the one stopped";
}

// The sweep is paced by game time, not frames: one rise and fall takes 66
// steps of 1/60 s whatever the frame rate.
struct MeterRateTest : CarryTest, ::testing::WithParamInterface<int> {
  MeterRateTest() : CarryTest(1.0f / static_cast<float>(GetParam())) {}
};

TEST_P(MeterRateTest, SweepTakesTheSameTimeAtAnyFrameRate) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  ASSERT_TRUE(play.press("DropButton"));
  const float dt = play.frameTime();
  float top = -1, bottom = -1, peak = 0;
  for (int frame = 1; frame <= static_cast<int>(3 / dt) && bottom < 0; ++frame) {
    play.frames(1);
    peak = std::max(peak, meter().value());
    if (top < 0 && meter().value() >= 2.3f) top = static_cast<float>(frame) * dt;
    if (top >= 0 && meter().value() <= 0) bottom = static_cast<float>(frame) * dt;
  }
  EXPECT_FLOAT_EQ(peak, 2.3f);
  EXPECT_NEAR(top, 33.0f / 60, dt + 1e-3f) << "rise at " << GetParam() << " frames per second";
  EXPECT_NEAR(bottom, 66.0f / 60, dt + 1e-3f) << "sweep at " << GetParam() << " frames per second";
  ASSERT_TRUE(play.release("DropButton"));
  EXPECT_FALSE(p->m_IsCharging);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, MeterRateTest, ::testing::Values(30, 60, 240),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(CarryTest, ThrowAtTheTopOfTheSweep) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  play.lookAt(camera().position() + Vec3(1, 0.5f, 4));
  play.frames(5);
  GameObject& box = *play.find("Box");
  Rigidbody& body = *box.getComponent<Rigidbody>();
  const int shotsBefore = p->m_EffectsSource->oneShotCount();
  const Vec3 f = camera().forward();
  const Vec3 before = body.velocity();

  ASSERT_NO_FATAL_FAILURE(throwAfter(33));
  EXPECT_FLOAT_EQ(p->m_ThrowForce, 2.3f);
  const Vec3 expected = 2.3f * Vec3(10 * f.x, f.y + 5, 10 * f.z);
  EXPECT_LT(glm::distance(body.velocity() - before, expected), 0.05f)
      << "impulse on a body of mass 1";
  EXPECT_EQ(body.mass(), 1);
  EXPECT_FLOAT_EQ(body.drag(), 0.05f);
  EXPECT_EQ(body.angularDrag(), 0);
  EXPECT_TRUE(body.useGravity());
  EXPECT_FALSE(p->m_IsHolding);
  EXPECT_EQ(box.transform().parent(), nullptr);
  EXPECT_FALSE(dropButton().activeSelf());
  EXPECT_FALSE(p->m_PickListenerAdded);
  EXPECT_EQ(p->m_EffectsSource->oneShotCount(), shotsBefore + 1) << "the throw sound";

  play.frames(30);
  EXPECT_GT(box.transform().position().z, 4) << "the box flies";
}

TEST_F(CarryTest, ReleaseRightAfterThePressJustDrops) {
  ASSERT_NO_FATAL_FAILURE(start(placed("Box", "box", Vec3(0, 0.18f, 1.5f))));
  ASSERT_NO_FATAL_FAILURE(pickUp("Box"));
  Rigidbody& body = *play.find("Box")->getComponent<Rigidbody>();
  const Vec3 before = body.velocity();
  ASSERT_NO_FATAL_FAILURE(throwAfter(0));
  EXPECT_LE(p->m_ThrowForce, 0.07f + 1e-6f);
  EXPECT_LT(glm::length(body.velocity() - before), 0.07f * 11.2f + 0.01f);
  EXPECT_FALSE(p->m_IsHolding);
}

// --- glass panes -----------------------------------------------------------------

struct PaneTest : CarryTest {
  BreakGlassScript* pane = nullptr;

  /// A pane 2 m ahead at camera height and two balls at the player's feet.
  void startPane(float storedVolume) {
    ASSERT_NO_FATAL_FAILURE(start(placed("Pane", "glass_pane", Vec3(0, 1.5f, 2.2f)) +
                                      placed("Ball1", "ball", Vec3(-0.3f, 0.12f, 0.9f)) +
                                      placed("Ball2", "ball", Vec3(0.3f, 0.12f, 0.9f)),
                                  storedVolume));
    pane = play.get<BreakGlassScript>("Pane");
    ASSERT_NE(pane, nullptr);
  }
  /// Picks up a ball and throws it gently at the pane.
  void throwAtPane(std::string_view ball) {
    ASSERT_NO_FATAL_FAILURE(pickUp(ball));
    play.lookAt(camera().position() + Vec3(0, -0.05f, 1));
    play.frames(3);
    ASSERT_NO_FATAL_FAILURE(throwAfter(10));
    play.frames(40);
  }
};

TEST_F(PaneTest, ThrownObjectBreaksThePaneOnce) {
  ASSERT_NO_FATAL_FAILURE(startPane(0.4f));
  ASSERT_NE(pane->paneObject, nullptr);
  ASSERT_NE(pane->shardsObject, nullptr);
  EXPECT_FALSE(pane->shardsObject->activeSelf()) << "shards wait for the break";
  EXPECT_TRUE(pane->paneObject->activeSelf());

  ASSERT_NO_FATAL_FAILURE(throwAtPane("Ball1"));
  ASSERT_TRUE(pane->isBroken);
  EXPECT_FALSE(pane->paneObject->activeSelf());
  EXPECT_TRUE(pane->shardsObject->activeSelf());
  ASSERT_NE(pane->breakSource, nullptr);
  EXPECT_TRUE(pane->breakSource->isPlaying());
  EXPECT_FLOAT_EQ(pane->breakSource->volume(), 0.4f) << "the stored effects volume";
  EXPECT_EQ(pane->breakSource->clip(), pane->breakSound);
  const Ref<GameObject> shards = pane->shardsObject;
  AudioSource* firstSource = pane->breakSource;

  ASSERT_NO_FATAL_FAILURE(throwAtPane("Ball2"));
  EXPECT_EQ(pane->breakSource, firstSource) << "a second throw does nothing";
  EXPECT_EQ(pane->gameObject().getComponents<AudioSource>().size(), 1u);
  EXPECT_FALSE(pane->paneObject->activeSelf());

  play.seconds(8.2f);
  EXPECT_FALSE(shards) << "the shards vanish 8 s after the break";
}

TEST_F(PaneTest, CarriedObjectPushedIntoThePaneDoesNotBreakIt) {
  ASSERT_NO_FATAL_FAILURE(startPane(1));
  ASSERT_NO_FATAL_FAILURE(pickUp("Ball1"));
  // Bring the pane's trigger around the ball in hand.
  moveTo("Pane", p->m_HandPoint->position());
  play.frames(20);
  EXPECT_FALSE(pane->isBroken);
  EXPECT_TRUE(pane->paneObject->activeSelf());
}

TEST_F(PaneTest, BreakIsSilentWithoutAStoredVolume) {
  ASSERT_NO_FATAL_FAILURE(startPane(-1));
  ASSERT_NO_FATAL_FAILURE(throwAtPane("Ball1"));
  ASSERT_TRUE(pane->isBroken);
  EXPECT_EQ(pane->breakSource->volume(), 0);
}

// --- the test house --------------------------------------------------------------

// In level 1 the ball by the east window can be picked up and thrown through
// the window's pane.
TEST(CarryTestHouse, BallThrownThroughTheEastWindowBreaksItsPane) {
  Playthrough play;
  ASSERT_EQ(play.load("1"), "");
  play.frames(10);
  FirstPersonController* p = play.player();
  ASSERT_NE(p, nullptr);
  for (const char* name : {"Vase", "Book", "Bottle", "Ball", "Box"}) {
    const GameObject* o = play.find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->compareTag("Pick")) << name;
    EXPECT_NE(o->getComponent<Rigidbody>(), nullptr) << name;
  }
  BreakGlassScript* pane = play.get<BreakGlassScript>("EastPane");
  ASSERT_NE(pane, nullptr);

  p->transform().setPosition(Vec3(8.9f, 0.92f, 4.1f));
  play.physics().syncTransforms();
  play.frames(30);
  play.lookAt(play.find("Ball")->transform().position());
  play.frames(2);
  ASSERT_TRUE(play.click("PickButton"));
  ASSERT_TRUE(p->m_IsHolding);
  play.lookAt(pane->transform().position());
  play.frames(5);
  ASSERT_TRUE(play.press("DropButton"));
  play.frames(10);
  ASSERT_TRUE(play.release("DropButton"));
  play.frames(30);
  EXPECT_TRUE(pane->isBroken);
  EXPECT_FALSE(pane->paneObject->activeSelf());
  EXPECT_GT(play.find("Ball")->transform().position().x, 11) << "out through the window";
}

}  // namespace
}  // namespace nl
