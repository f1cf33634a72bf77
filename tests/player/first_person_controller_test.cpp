/*
 * Drives the first-person controller through a simulated level and checks its speed, stamina,
 * look, jumps, footsteps and pushes against exact figures. The tests hold keys, axes or swipes on
 * a Playthrough, advance it by frames or seconds, then read the controller's fields directly. The
 * fixture's start() stores the options, loads the room and waits for the player to stand; the
 * head-bob and unknown-surface tests load for themselves because they need other steps around the
 * load. Input stays held until changed, so the order of holding, stepping and reading decides what
 * is measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "level_ui/sound_contr.h"
#include "level_ui/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

// Leaves out the vertical part, so the downward speed that holds the player to the ground does not
// add to the figure.
float horizontalSpeed(const FirstPersonController& p) {
  const Vec3 v = p.m_Capsule->velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// Gives 0 when facing +z and 90 when facing +x. The result wraps at 180 degrees, so subtracting
// two yaws is right only for turns that do not cross that line.
float yawOf(const Transform& t) {
  const Vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// The controller pointer is null until start() has loaded a scene, and it points at an object
// belonging to that scene.
struct PlayerTest : ::testing::Test {
  Playthrough play;
  FirstPersonController* p = nullptr;

  // The control type is a static that outlives a test, so it is reset on both sides; otherwise a
  // joystick test would change how the next one reads its look input.
  void SetUp() override { RunValues::controlType = 0; }
  void TearDown() override { RunValues::controlType = 0; }

  /// Loads `scene` as level "7" with the given stored options and settles the
  /// player.
  void start(const std::string& scene, float sensitivity = 10, float volume = 1, float music = 1) {
    // The options go into the store before the load, so that the controller's set-up finds them
    // there.
    prefs::set(play.store(), prefs::kSensitivity, sensitivity);
    prefs::set(play.store(), prefs::kVolume, volume);
    prefs::set(play.store(), prefs::kMusicVolume, music);
    play.addScene("7", scene);
    // load() returns an error text, empty on success. A failed ASSERT leaves only this helper, not
    // the test, which is why callers wrap start() in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(play.load("7"), "");
    p = play.player();
    ASSERT_NE(p, nullptr);
    play.frames(30);  // set-up and land
    ASSERT_TRUE(p->m_Capsule->isGrounded());
  }
};

TEST_F(PlayerTest, SetUpTakesLevelNumberWidgetsAndStoredOptions) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel(), 10, 0.5f, 0.25f));
  EXPECT_EQ(p->m_LevelNumber, 7);
  ASSERT_NE(p->m_UiController, nullptr);
  EXPECT_EQ(p->m_SensitivitySlider->maxValue(), 40);
  EXPECT_EQ(p->m_VolumeSlider->maxValue(), 1);
  EXPECT_EQ(p->m_MusicVolumeSlider->maxValue(), 1);
  EXPECT_EQ(p->m_StaminaSlider->maxValue(), 1);
  EXPECT_FLOAT_EQ(p->m_ThrowForceSlider->maxValue(), 2.3f);
  EXPECT_EQ(p->m_SensitivitySlider->value(), 10);
  EXPECT_EQ(p->m_MouseLook.XSensitivity, 10);
  // One stored sensitivity gives two figures: 10 becomes 10 sideways but 6 up and down.
  EXPECT_FLOAT_EQ(p->m_MouseLook.YSensitivity, 6);
  // The two stored volumes differ, so mixing up effects and music would fail here.
  EXPECT_EQ(p->m_EffectsSource->volume(), 0.5f);
  EXPECT_EQ(p->m_MusicPlayer->audioSource->volume(), 0.25f);
  EXPECT_EQ(p->m_Stamina, 100);
  EXPECT_FALSE(p->m_StaminaBar->activeSelf()) << "full stamina hides the bar";
  EXPECT_FALSE(p->m_UiController->dropButton->gameObject().activeSelf());
  EXPECT_TRUE(p->m_MusicPlayer->audioSource->isPlaying()) << "music starts with the first frame";
}

// Running forces full forward input; 100 stamina at a net 16/s lasts 6.25 s,
// then the held button only walks; released, stamina climbs at 9/s.
TEST_F(PlayerTest, RunSpeedAndStaminaTimeline) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel(0, -18)));
  const Vec3 from = p->transform().position();
  ASSERT_TRUE(play.press("RunButton"));
  play.seconds(1);
  EXPECT_TRUE(p->m_RunPressed);
  EXPECT_NEAR(horizontalSpeed(*p), 7.0f, 0.05f);
  EXPECT_GT(p->transform().position().z - from.z, 6.0f) << "runs forward with no stick input";
  // One second of running leaves 100 - 16 = 84; the tolerance of 0.5 is about 0.03 s of draining.
  EXPECT_NEAR(p->m_Stamina, 100 - 16 * 1.0f, 0.5f);
  EXPECT_TRUE(p->m_StaminaBar->activeSelf());

  // The slider shows the stamina from before this frame's change.
  const float before = p->m_Stamina;
  play.frames(1);
  // Stamina counts to 100 and the slider to 1, hence the division: 84 shows as 0.84.
  EXPECT_FLOAT_EQ(p->m_StaminaSlider->value(), before / 100);

  // At 5.9 s about 100 - 16 * 5.9 = 5.6 is left, so the player must still be at full running
  // speed; the next wait crosses the 6.25 s limit.
  play.seconds(4.9f);  // 5.9 s of running
  EXPECT_NEAR(horizontalSpeed(*p), 7.0f, 0.05f);
  play.seconds(0.6f);  // 6.5 s
  EXPECT_LE(p->m_Stamina, 0.5f);
  EXPECT_NEAR(horizontalSpeed(*p), 4.2f, 0.05f) << "exhausted: walking speed, still forward";
  // No axis is held in this test, so the forward input comes from the run button alone, even when
  // exhausted.
  EXPECT_EQ(p->m_MoveInput, Vec2(0, 1));
  // A further second with the button held shows that running does not start again while stamina is
  // used up.
  play.seconds(1);
  EXPECT_NEAR(horizontalSpeed(*p), 4.2f, 0.05f);

  ASSERT_TRUE(play.release("RunButton"));
  const float s0 = p->m_Stamina;
  play.seconds(2);
  EXPECT_NEAR(p->m_Stamina - s0, 18, 0.5f);
  EXPECT_TRUE(p->m_StaminaBar->activeSelf());
  // From about 18, the missing 82 take some 9.1 s at 9/s. Waiting 11 s goes beyond that, so the
  // exact 100 below also proves the cap.
  play.seconds(11);
  EXPECT_EQ(p->m_Stamina, 100);
  EXPECT_FALSE(p->m_StaminaBar->activeSelf()) << "reaching the maximum hides the bar";
}

TEST_F(PlayerTest, WalkingSpeedFollowsTheStickAlongTheGround) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel()));
  play.holdAxis("Vertical", 1);
  play.holdAxis("Horizontal", 1);
  play.seconds(1);
  // Without normalising, the input (1, 1) has length 1.41 and would give about 5.9 m/s.
  EXPECT_NEAR(horizontalSpeed(*p), 4.2f, 0.05f) << "diagonal input is normalised";
  EXPECT_NEAR(glm::length(p->m_MoveInput), 1, 1e-5);
  EXPECT_NEAR(p->m_MoveVector.y, -p->m_StickToGroundForce, 1e-4) << "held to the ground";
}

TEST_F(PlayerTest, SwipeAndJoystickLookFigures) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel(), 10));
  const float yaw0 = yawOf(p->transform());
  play.holdSwipe({20, 0});
  play.frames(1);
  // The swipe is cleared after a single frame, since a held one would go on turning the player and
  // spoil the next yaw reading.
  play.holdSwipe({0, 0});
  EXPECT_NEAR(yawOf(p->transform()) - yaw0, 10, 1e-3) << "swipe 20 at sensitivity 10";

  RunValues::controlType = 1;
  const float yaw1 = yawOf(p->transform());
  play.holdAxis("Horizontal1", 1);
  play.frames(1);
  EXPECT_NEAR(yawOf(p->transform()) - yaw1, 10, 1e-3) << "full stick: 10 degrees a frame";
  // A stick held still keeps turning, so the second frame adds another 10 degrees.
  play.frames(1);
  EXPECT_NEAR(yawOf(p->transform()) - yaw1, 20, 1e-3);
}

TEST_F(PlayerTest, PitchNeverLeavesTheLimits) {
  // 40 is the sensitivity slider's maximum, so the pitch approaches its limits in large steps,
  // where overshooting would show.
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel(), 40));
  RunValues::controlType = 1;
  for (float dir : {1.0f, -1.0f}) {
    play.holdAxis("Vertical1", dir);
    for (int i = 0; i < 40; ++i) {
      play.frames(1);
      const Vec3 f = p->m_PlayerCamera->transform().forward();
      // Rounding can push f.y slightly past 1, for which asin gives NaN; the clamp prevents that.
      const float pitch = glm::degrees(std::asin(clampf(f.y, -1, 1)));
      ASSERT_LE(std::abs(pitch), 90.01f);
      // asin cannot tell 100 degrees from 80, so the pitch check alone would miss a flip. A camera
      // past the vertical points backwards, which shows as a negative z because the player faces
      // +z.
      ASSERT_GT(f.z, -1e-3f) << "the camera never tips over backwards";
    }
    const Vec3 f = p->m_PlayerCamera->transform().forward();
    // The limit is straight up or down: the sine of 90 degrees is 1, so f.y equals the stick's
    // direction.
    EXPECT_NEAR(f.y, dir, 1e-3) << "held at the limit";
  }
}

TEST_F(PlayerTest, CaughtPlayerCannotMoveButCanLook) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel()));
  p->m_IsCaught = true;
  RunValues::controlType = 1;
  const Vec3 at = p->transform().position();
  const float yaw0 = yawOf(p->transform());
  play.holdAxis("Vertical", 1);
  play.holdAxis("Horizontal1", 0.5f);
  ASSERT_TRUE(play.press("RunButton"));
  play.seconds(1);
  // The catch works by zeroing the speed, so neither the held stick nor the run button can move
  // the player.
  EXPECT_EQ(p->m_WalkSpeed, 0);
  EXPECT_LT(glm::length(p->transform().position() - at), 0.01f);
  // After a second of turning the angle may have wrapped, so this shows that the view turned, not
  // how far.
  EXPECT_GT(std::abs(yawOf(p->transform()) - yaw0), 5);
}

// A press in mid-air waits for the ground; walking off a ledge falls from rest.
TEST_F(PlayerTest, JumpPressedInMidAirIsPerformedOnLanding) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel()));
  play.keyDown("space");
  play.frames(1);
  play.keyUp("space");
  ASSERT_TRUE(play.runUntil([&] { return !p->m_Capsule->isGrounded(); }, 0.5f));
  EXPECT_TRUE(p->m_InJump);
  // At the top of the jump, press again: nothing happens until landing.
  ASSERT_TRUE(play.runUntil([&] { return p->m_MoveVector.y < 0; }, 2));
  play.keyDown("space");
  play.frames(1);
  play.keyUp("space");
  EXPECT_TRUE(p->m_JumpRequested);
  ASSERT_TRUE(play.runUntil([&] { return !p->m_JumpRequested; }, 3));
  EXPECT_TRUE(p->m_InJump) << "the pending press jumped again on the first grounded step";
  // The wait stops on the very frame that uses up the request, before gravity has reduced the jump
  // speed, so exact equality holds.
  EXPECT_EQ(p->m_MoveVector.y, p->m_JumpSpeed);
  EXPECT_EQ(p->m_EffectsSource->clip(), p->m_JumpSound);
}

// The box is centred at z -5 and 12 deep, so its edge is at -5 + 6 = 1. The player starts at z -1
// and needs about half a second at 4.2 m/s to reach it.
TEST_F(PlayerTest, WalkingOffALedgeStartsTheFallAtZeroVerticalSpeed) {
  // A 2 m high platform ending at z = 1; the floor below.
  ASSERT_NO_FATAL_FAILURE(start(std::string(rooms::kFloor) +
                                rooms::box("Ledge", 0, 1, -5, 6, 2, 12) + std::string(rooms::kHud) +
                                rooms::player(0, -1, 2.92f)));
  play.holdAxis("Vertical", 1);
  ASSERT_TRUE(play.runUntil([&] { return !p->m_Capsule->isGrounded(); }, 2));
  EXPECT_FALSE(p->m_InJump);
  EXPECT_EQ(p->m_MoveVector.y, 0) << "not the ground-stick speed";
  play.frames(2);
  EXPECT_LT(p->m_MoveVector.y, 0);
  EXPECT_GT(p->m_MoveVector.y, -1) << "only gravity since leaving the edge";
}

TEST_F(PlayerTest, FootstepsFollowTheStepCycleAndNeverSoundAtZeroInput) {
  // Dropped from 1.5 m with no input: the capsule moves, the cycle does not.
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel()));
  p->transform().setPosition(p->transform().position() + Vec3(0, 1.5f, 0));
  // The ground flag is still set right after the move. Without waiting for it to clear, the next
  // wait would succeed at once and no landing would be tested.
  ASSERT_TRUE(play.runUntil([&] { return !p->m_Capsule->isGrounded(); }, 0.2f));
  ASSERT_TRUE(play.runUntil([&] { return p->m_Capsule->isGrounded(); }, 2));
  play.frames(1);
  EXPECT_EQ(p->m_StepDistance, 0);
  EXPECT_EQ(p->m_NextStepAt, 0.5f) << "a landing puts the next footstep 0.5 ahead";
  EXPECT_EQ(p->m_EffectsSource->clip(), p->m_LandSound);
  play.seconds(2);
  EXPECT_EQ(p->m_StepDistance, 0);
  // The landing sound did not raise the one-shot count, so from here on the count stands for
  // footsteps alone.
  EXPECT_EQ(p->m_EffectsSource->oneShotCount(), 0);

  // Walking: the first step sounds once the cycle passes 0.5, then every
  // interval.
  const auto first = p->m_FootstepSounds[0];
  play.holdAxis("Vertical", 1);
  ASSERT_TRUE(play.runUntil([&] { return p->m_EffectsSource->oneShotCount() > 0; }, 1));
  EXPECT_GT(p->m_StepDistance, 0.5f);
  // The cycle advances in frame-sized amounts and passes 0.5 by a little; 0.2 leaves room for that
  // overshoot.
  EXPECT_LT(p->m_StepDistance, 0.5f + 0.2f);
  // The next step is counted from where this one sounded, not from 0.5, so the overshoot is not
  // taken off the following interval.
  EXPECT_FLOAT_EQ(p->m_NextStepAt, p->m_StepDistance + p->m_StepInterval);
  EXPECT_NE(p->m_FootstepSounds[0], first) << "the clip just played waits at index 0";
  EXPECT_EQ(p->m_EffectsSource->clip(), p->m_FootstepSounds[0]);
}

// Walking forward from bare boards onto a rug 3 m ahead (a thin trigger box
// naming its surface): board steps first, carpet steps on the rug.
TEST_F(PlayerTest, StepsOnARugSoundLikeCarpet) {
  // The rug is centred at z 5 and 4 long, so it covers z 3 to 7. Being a trigger, it does not
  // block the player.
  const std::string rug = R"(
[[object]]
name = "Rug"
position = [0, 0.01, 5]
scale = [3, 0.02, 4]
  [[object.component]]
  type = "BoxCollider"
  isTrigger = true
  [[object.component]]
  type = "FloorSurface"
  surface = "carpet"
)";
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel() + rug));
  std::vector<std::pair<float, std::string>> steps;  // where, which clip
  play.holdAxis("Vertical", 1);
  int shots = 0;
  // The walk ends before the rug's far edge at 7; the time limit keeps a stuck player from looping
  // forever.
  while (p->transform().position().z < 6.5f && play.engine().time().time() < 10) {
    play.frames(1);
    // Comparing the count after each frame catches a step in the frame it sounds, while position
    // and clip still belong to it.
    const int now = p->m_EffectsSource->oneShotCount();
    if (now > shots)
      steps.emplace_back(p->transform().position().z, p->m_EffectsSource->clip()->assetName());
    shots = now;
  }
  int onBoards = 0, onCarpet = 0;
  for (const auto& [z, clip] : steps) {
    const bool carpet = clip.rfind("footstep_carpet", 0) == 0;
    // Steps within 0.4 m of the rug's edge at z 3 are left unjudged, because the change of surface
    // falls there.
    if (z < 2.6f) {
      ++onBoards;
      EXPECT_FALSE(carpet) << clip << " at z " << z;
    } else if (z > 3.4f) {
      ++onCarpet;
      EXPECT_TRUE(carpet) << clip << " at z " << z;
    }
  }
  // Without these two counts the test would pass even if no footstep had sounded.
  EXPECT_GT(onBoards, 0);
  EXPECT_GT(onCarpet, 0);
}

// A surface the game has no steps for is refused when the level loads,
// naming the field, not walked on as silence.
TEST_F(PlayerTest, AnUnknownFloorSurfaceIsRefusedAtLoad) {
  // start() is not used here, as it would fail on the very error text this test expects.
  play.addScene("7", rooms::basicLevel() + R"(
[[object]]
name = "Rug"
  [[object.component]]
  type = "FloorSurface"
  surface = "stone"
)");
  const std::string error = play.load("7");
  EXPECT_NE(error.find("surface"), std::string::npos) << error;
  EXPECT_NE(error.find("stone"), std::string::npos) << error;
}

TEST_F(PlayerTest, HeadBobMovesTheCameraOnlyWhenOn) {
  for (bool bob : {false, true}) {
    // Each pass needs its own playthrough, because the flag has to be set between the load and the
    // first frame, and start() already runs 30 frames.
    Playthrough fresh;
    prefs::set(fresh.store(), prefs::kSensitivity, 10);
    fresh.addScene("7", rooms::basicLevel());
    ASSERT_EQ(fresh.load("7"), "");
    FirstPersonController* q = fresh.player();
    q->m_UseHeadBob = bob;
    fresh.frames(30);
    Transform& camera = q->m_PlayerCamera->transform();
    const Vec3 rest = camera.localPosition();
    fresh.holdAxis("Vertical", 1);
    float most = 0;
    for (int i = 0; i < 90; ++i) {
      fresh.frames(1);
      // The bob swings back through the rest position, so the largest offset over 90 frames is
      // kept; a single sample could hit a moment of no offset.
      most = std::max(most, glm::length(camera.localPosition() - rest));
    }
    if (bob)
      EXPECT_GT(most, 0.01f);
    else
      EXPECT_EQ(camera.localPosition(), Vec3(0, 0.7f, 0)) << "the scene's position stays";
  }
}

TEST_F(PlayerTest, PushesLooseBodiesWithATenthOfItsVelocity) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::basicLevel() +
                                rooms::box("Crate", 0, 0.4f, 3, 0.8f, 0.8f, 0.8f, 0.5f) +
                                rooms::box("Anchor", 6, 0.4f, 3, 0.8f, 0.8f, 0.8f, 2)));
  play.holdAxis("Vertical", 1);
  play.seconds(0.3f);

  // The impulse itself, while walking freely: 0.1 times the capsule's velocity.
  Rigidbody* anchor = play.get<Rigidbody>("Anchor");
  // The hit is built by hand and passed straight to the handler, so the result depends on the
  // flags and the body, not on how a real contact happens to fall.
  ControllerHit hit;
  hit.controller = p->m_Capsule;
  hit.rigidbody = anchor;
  hit.point = anchor->transform().position();
  const float speed = glm::length(p->m_Capsule->velocity());
  ASSERT_NEAR(speed, 4.2f, 0.05f);
  struct Case {
    const char* what;
    std::uint8_t flags;
    bool kinematic;
    float expected;  // m/s gained by the 2 kg body
  } const cases[] = {
      {"sides and ground", CollisionFlags::kSides | CollisionFlags::kBelow, false,
       speed * 0.1f / 2},
      {"only the ground (standing on it)", CollisionFlags::kBelow, false, 0},
      {"kinematic body", CollisionFlags::kSides, true, 0},
  };
  // The impulse at 4.2 m/s is 0.42, which gives the 2 kg body 0.21 m/s. The body is stopped before
  // each case so the gains do not add up, and no frame runs in between that could overwrite the
  // collision flags.
  for (const Case& c : cases) {
    anchor->setKinematic(c.kinematic);
    anchor->setVelocity(Vec3(0));
    p->m_LastCollision.bits = c.flags;
    p->onControllerColliderHit(hit);
    EXPECT_NEAR(glm::length(anchor->velocity()), c.expected, 2e-3) << c.what;
  }

  // Walking into the crate shoves it along the walk.
  Rigidbody* crate = play.get<Rigidbody>("Crate");
  const float z0 = crate->transform().position().z;
  // The forward axis is still held from the start of the test, so the player walks on into the
  // crate, whose near face is at 3 - 0.4 = 2.6.
  play.seconds(1.5f);
  EXPECT_GT(crate->transform().position().z - z0, 1.0f);
}

TEST_F(PlayerTest, StandingOnABoxDoesNotPushIt) {
  ASSERT_NO_FATAL_FAILURE(start(std::string(rooms::kFloor) +
                                rooms::box("Crate", 0, 0.5f, 0, 1.6f, 1, 1.6f, 4) +
                                std::string(rooms::kHud) + rooms::player(0, 0, 1.95f)));
  Rigidbody* crate = play.get<Rigidbody>("Crate");
  const Vec3 at = crate->transform().position();
  play.seconds(1);
  // Contact from below alone is the state in which the handler gives no push, so the downward
  // speed that holds the player to the ground does not move the crate.
  EXPECT_TRUE(p->m_LastCollision.onlyBelow());
  EXPECT_LT(glm::length(crate->transform().position() - at), 0.01f);
}

}  // namespace
}  // namespace nl
