/*
 * Drives the shipped door, enemy and humanoid controllers through a real engine and checks states,
 * bone angles and root motion. Each test builds a rig, sets parameters and steps the engine;
 * parameters take effect on the next step, so a check follows at least one step. Expected angles,
 * speeds and fade times come from the shipped controller data, so changing that data can fail
 * these tests.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/core/log.h"

namespace nl {
namespace {

using testing::AnimFixture;
using testing::pitchOf;
using testing::yawOf;

using AnimatorTest = AnimFixture;

// The door starts in Shut, but closing leads to Closed, a state of its own. States answer to the
// bare name and to the name with the layer in front, as in "Base.Open".
TEST_F(AnimatorTest, DoorSwingsOpenOnOpenDoorAndBackFromWhereItIs) {
  Animator& door = rig("door", {"Hinge"});
  const Transform& hinge = *door.transform().find("Hinge");
  engine.step(0.02f);
  EXPECT_TRUE(door.isInState(0, "Shut"));
  EXPECT_NEAR(yawOf(hinge), 0, 1e-3f);

  door.setBool("OpenDoor", true);
  run(0.4f);
  EXPECT_TRUE(door.isInState(0, "Base.Open"));
  EXPECT_GT(yawOf(hinge), 30);
  EXPECT_LT(yawOf(hinge), 60);
  run(0.6f);
  EXPECT_NEAR(yawOf(hinge), 90, 0.01f) << "fully open and held";

  door.setBool("OpenDoor", false);
  run(0.3f);
  const float halfWay = yawOf(hinge);
  EXPECT_TRUE(door.isInState(0, "Closed"));
  // Makes sure the leaf has really left 90 degrees; otherwise the check on reopening would also
  // pass for a door that jumps to fully open.
  EXPECT_LT(halfWay, 85);
  door.setBool("OpenDoor", true);
  engine.step(0.02f);
  EXPECT_TRUE(door.isInState(0, "Open"));
  const float reopened = yawOf(hinge);
  EXPECT_NEAR(reopened, halfWay, 4) << "reopening starts where the leaf is, without a jump";
  // A second step shows the direction: the leaf must now be opening, where the tolerance of 4
  // degrees above would let it go on closing for a moment.
  engine.step(0.02f);
  EXPECT_GT(yawOf(hinge), reopened);
  run(1.0f);
  EXPECT_NEAR(yawOf(hinge), 90, 0.01f);
}

TEST_F(AnimatorTest, EnemyStatesFollowWalkSpeedAndDizzyWithCrossFades) {
  Animator& enemy = rig("enemy", {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"});
  struct Step {
    float walkSpeed;
    bool dizzy;
    const char* during;  ///< State reported one frame after the change.
    const char* next;    ///< State being entered then ("" = no transition).
    const char* after;   ///< State once the cross-fade is over.
  };
  // The rows run in order, each starting in the state the one before left. Speed 5 enters Run, 4
  // stays in it and 3 drops to Walk, so the speed that enters Run is higher than the one that
  // leaves it.
  const Step steps[] = {
      {0, false, "Idle", "", "Idle"},    {2, false, "Idle", "Walk", "Walk"},
      {5, false, "Walk", "Run", "Run"},  {4, false, "Run", "", "Run"},  // hysteresis
      {3, false, "Run", "Walk", "Walk"}, {3, true, "Walk", "Dizzy", "Dizzy"},
      {3, true, "Dizzy", "", "Dizzy"},   {0, false, "Dizzy", "Idle", "Idle"},
  };
  for (const Step& s : steps) {
    enemy.setFloat("WalkSpeed", s.walkSpeed);
    enemy.setBool("Dizzy", s.dizzy);
    // One step is enough to start a cross-fade but not to finish it: the old state is still
    // current and the new one is reported as next. The 0.5 s below outlasts the fades.
    engine.step(0.02f);
    EXPECT_EQ(enemy.currentStateName(0), s.during) << s.walkSpeed << " " << s.dizzy;
    EXPECT_EQ(enemy.isInTransition(0), *s.next != '\0');
    EXPECT_EQ(enemy.nextStateName(0), s.next);
    run(0.5f);
    EXPECT_EQ(enemy.currentStateName(0), s.after);
    EXPECT_FALSE(enemy.isInTransition(0));
  }
}

TEST_F(AnimatorTest, WalkCycleSwingsTheLegsAtARateSetByTheSpeedParameter) {
  Animator& enemy = rig("enemy", {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"});
  const Transform& legL = *enemy.transform().find("LegL");
  const Transform& legR = *enemy.transform().find("LegR");
  enemy.setFloat("WalkSpeed", 2);
  run(0.3f);  // through the cross-fade into Walk
  ASSERT_TRUE(enemy.isInState(0, "Walk"));
  // Normalized time keeps counting across loops instead of wrapping at 1, so the difference over a
  // second is the number of cycles played.
  const float t0 = enemy.normalizedTime(0);
  run(1.0f);
  EXPECT_NEAR(enemy.normalizedTime(0) - t0, 1.0f, 0.02f)
      << "WalkSpeed 2 x speed 0.5: a cycle a second";
  float maxSwing = 0;
  // Fifty steps of 0.02 s cover one whole cycle, so the largest swing is met wherever in the cycle
  // the loop begins.
  for (int i = 0; i < 50; ++i) {
    engine.step(0.02f);
    maxSwing = std::max(maxSwing, std::abs(pitchOf(legL)));
    EXPECT_NEAR(pitchOf(legL), -pitchOf(legR), 0.05f) << "legs swing in opposition";
  }
  EXPECT_NEAR(maxSwing, 28, 1.5f);
}

TEST_F(AnimatorTest, TriggersAreConsumedExitTimesReturnAndLayerWeightsBlend) {
  Animator& actor = rig("humanoid_locomotion",
                        {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmL",
                         "Hips/Spine/ArmR", "Hips/Spine/ArmR/HandR", "Hips/LegL", "Hips/LegR"});
  const Transform& arm = *actor.boneTransform(HumanBone::RightUpperArm);
  const int armed = actor.layerIndex("Armed");
  ASSERT_EQ(armed, 1);
  engine.step(0.02f);
  EXPECT_NEAR(pitchOf(arm), 0, 1) << "weight 0: the armed pose does not show";
  actor.setLayerWeight(armed, 0.5f);
  engine.step(0.02f);
  EXPECT_NEAR(pitchOf(arm), -40, 1) << "half weight: half way";
  actor.setLayerWeight(armed, 1);
  engine.step(0.02f);
  EXPECT_NEAR(pitchOf(arm), -80, 0.5f);

  actor.setTrigger("shoot");
  engine.step(0.02f);
  EXPECT_TRUE(actor.isInState(armed, "Shoot"));
  EXPECT_FALSE(actor.getBool("shoot")) << "the transition consumed the trigger";
  run(0.4f);
  EXPECT_TRUE(actor.isInState(armed, "Armed.Hold")) << "left on its exit time";

  // Set and reset with no step between: the trigger is gone before any transition can see it, so
  // the layer stays in Hold.
  actor.setTrigger("shoot");
  actor.resetTrigger("shoot");
  engine.step(0.02f);
  EXPECT_TRUE(actor.isInState(armed, "Hold"));
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsEveryPose) {
  Animator& door = rig("door", {"Hinge"});
  door.setBool("OpenDoor", true);
  // Stops in mid-swing, where a pose that still advanced would show. The comparisons below are
  // exact because nothing at all may move.
  run(0.3f);
  const float yaw = yawOf(*door.transform().find("Hinge"));
  const float t = door.normalizedTime(0);
  engine.time().setTimeScale(0);
  run(1.0f);
  EXPECT_EQ(yawOf(*door.transform().find("Hinge")), yaw);
  EXPECT_EQ(door.normalizedTime(0), t);
  engine.time().setTimeScale(1);
  run(0.1f);
  EXPECT_GT(yawOf(*door.transform().find("Hinge")), yaw);
}

TEST_F(AnimatorTest, RootMotionMovesAndTurnsTheActorOrGoesToAHandler) {
  Animator& actor = rig("humanoid_locomotion", {"Hips", "Hips/Spine", "Hips/Spine/ArmR",
                                                "Hips/Spine/ArmR/HandR", "Hips/LegL", "Hips/LegR"});
  actor.setApplyRootMotion(true);
  actor.transform().setRotation(angleAxis(90, Vec3(0, 1, 0)));  // facing +X
  actor.setFloat("Speed", 1.4f);
  // Lets the actor settle into WalkRun first, so that the measured second holds steady speed only.
  run(0.5f);
  ASSERT_TRUE(actor.isInState(0, "Locomotion.WalkRun"));
  const Vec3 p0 = actor.transform().position();
  run(1.0f);
  const Vec3 moved = actor.transform().position() - p0;
  EXPECT_NEAR(moved.x, 1.4f, 0.03f) << "Speed m/s along the actor's forward";
  EXPECT_NEAR(moved.z, 0, 0.03f);
  // The delta is that of the last step alone: 1.4 m/s x 0.02 s = 0.028 m.
  EXPECT_NEAR(glm::length(actor.deltaPosition()), 1.4f * 0.02f, 1e-3f);

  actor.setFloat("AngularSpeed", 45);
  // 45 degrees a second for one second, on top of the initial 90, gives 135.
  run(1.0f);
  EXPECT_NEAR(actor.transform().eulerAngles().y, 135, 0.5f);

  int calls = 0;
  Vec3 reported(0);
  actor.setRootMotionHandler([&](Animator& a) {
    ++calls;
    reported += a.deltaPosition();
  });
  // Turning must stop before the deltas are summed: along a curve their vector sum would be
  // shorter than the path. Straight ahead, 25 steps of 0.028 m add up to 0.7 m.
  actor.setFloat("AngularSpeed", 0);
  const Vec3 p1 = actor.transform().position();
  run(0.5f);
  EXPECT_EQ(calls, 25);
  EXPECT_EQ(actor.transform().position(), p1) << "with a handler, the handler moves the actor";
  EXPECT_NEAR(glm::length(reported), 0.7f, 0.02f);
}

// The enum and the string "RightHand" lead to the same object, HandR, though no object bears that
// name. "Ring" is no humanoid bone and is found by its object name. The rig has no legs, so
// LeftFoot gives null.
TEST_F(AnimatorTest, BonesByHumanoidNameMapAndByObjectName) {
  Animator& actor = rig("humanoid_locomotion", {"Hips", "Hips/Spine", "Hips/Spine/ArmR",
                                                "Hips/Spine/ArmR/HandR", "Hips/Spine/ArmR/Ring"});
  Transform* hand = actor.boneTransform(HumanBone::RightHand);
  ASSERT_TRUE(hand);
  EXPECT_EQ(hand->gameObject().name(), "HandR");
  EXPECT_EQ(actor.boneTransform("RightHand"), hand);
  EXPECT_EQ(actor.boneTransform("Ring")->gameObject().name(), "Ring") << "any child by name";
  EXPECT_EQ(actor.boneTransform(HumanBone::LeftFoot), nullptr);
}

TEST_F(AnimatorTest, DampedFloatsApproachWithoutOvershootAndMisuseIsLoggedOnce) {
  Animator& actor = rig("humanoid_locomotion", {"Hips"});
  const int speed = Animator::stringToHash("Speed");
  actor.setFloat(speed, 2, 0, 0.02f);
  EXPECT_EQ(actor.getFloat(speed), 2) << "damp time 0 sets at once";
  actor.setFloat(speed, 0, 1e6f, 0.02f);
  EXPECT_NEAR(actor.getFloat(speed), 2, 1e-4f) << "a huge damp time holds the value";
  float prev = 2;
  // Sixty steps of 0.02 s are 1.2 s, twelve damp times, enough to come within 0.01 of the target.
  // Each step is checked for falling back or passing 5.
  for (int i = 0; i < 60; ++i) {
    actor.setFloat(speed, 5, 0.1f, 0.02f);
    EXPECT_GE(actor.getFloat(speed), prev);
    EXPECT_LE(actor.getFloat(speed), 5.0f);
    prev = actor.getFloat(speed);
  }
  EXPECT_NEAR(prev, 5, 0.01f);

  int lines = 0;
  // Counts log lines of every level while it lives, so it is set up just before the misuse. Six
  // bad writes, two different names, must give two lines.
  log::Listener listen([&](log::Level, std::string_view) { ++lines; });
  for (int i = 0; i < 3; ++i) {
    actor.setBool("NoSuchParameter", true);
    actor.setBool("Speed", true);
  }
  EXPECT_EQ(lines, 2) << "one line per misused name, not one per frame";
  EXPECT_EQ(actor.getFloat("Speed"), prev) << "a wrong-type write changes nothing";
}

}  // namespace
}  // namespace nl
