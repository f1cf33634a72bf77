/*
 * Runs falling bodies, capsules and moved, hidden or destroyed objects against one trigger volume
 * and compares the calls they cause with expected lines. An object with a TriggerLog writes to a
 * log shared through the fixture, in its own name, so a pair gives two lines when both sides carry
 * one and a single line otherwise. Nearly all checks compare the whole log, so order and repeats
 * count. Tests therefore clear it between phases, and after a move they run a step before looking.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"

namespace nl {
namespace {

using testing::PhysicsFixture;
using testing::TriggerLog;
using Log = std::vector<std::string>;

struct TriggersTest : PhysicsFixture {
  GameObject* zone = nullptr;
  void SetUp() override {
    zone = &box("Zone", {0, 1, 0}, {2, 2, 2}, 0, true);
    zone->addComponent<TriggerLog>(log);
  }
  GameObject& player(const Vec3& at) {
    GameObject& p = scene->createObject("Player");
    p.transform().setPosition(at);
    p.addComponent<CharacterController>();
    p.addComponent<TriggerLog>(log);
    return p;
  }
};

TEST_F(TriggersTest, FallingBodyEntersAndLeavesOnBothSidesOnce) {
  GameObject& b = ball("Ball", {0, 3, 0});
  b.addComponent<TriggerLog>(log);
  steps(150);  // falls through the zone and far below it
  EXPECT_EQ(log, (Log{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball", "Ball exit Zone"}));
}

TEST_F(TriggersTest, CapsuleAndKinematicBodiesCountStaticCollidersDoNot) {
  box("Crate", {0.5f, 1, 0}, {0.5f, 0.5f, 0.5f});  // static: never reported
  GameObject& p = player({5, 1, 0});
  steps(1);
  // The crate sits inside the zone and the player 5 units away, so an empty log shows that the
  // crate was passed over.
  EXPECT_TRUE(log.empty());
  // move() takes a displacement: from x = 5, -5 leads to x = 0, inside the zone.
  p.getComponent<CharacterController>()->move({-5, 0, 0});
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Player", "Player enter Zone"}));

  log.clear();
  // Carries no TriggerLog, so the zone's line is the only one to expect.
  GameObject& mover = box("Mover", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
  mover.addComponent<Rigidbody>().setKinematic(true);
  steps(1);
  mover.transform().setPosition({0, 1, 0.5f});
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Mover"}));
}

TEST_F(TriggersTest, HidingEitherSideEndsTheOverlapAtOnce) {
  GameObject& p = player({0, 1, 0});
  steps(1);
  log.clear();

  // No step runs before the check, so the exit has to come from within setActive. Showing the zone
  // again is noticed at the next step.
  zone->setActive(false);  // a collected item disappears
  EXPECT_EQ(log, (Log{"Player exit Zone"})) << "no call to the hidden object";
  log.clear();
  zone->setActive(true);
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Player", "Player enter Zone"}));

  log.clear();
  p.setActive(false);
  EXPECT_EQ(log, (Log{"Zone exit Player"}));
  log.clear();
  steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggersTest, DestroyingAnObjectSendsExitAtTheEndOfTheFrame) {
  player({0, 1, 0});
  steps(1);
  log.clear();
  scene->destroy(*zone);
  EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
  // 200 steps make four seconds, so a step is 20 ms; this frame lasts 1 ms, and what counts is its
  // end, where the zone goes. The zone pointer must not be used afterwards.
  engine.step(0.001f);
  EXPECT_EQ(log, (Log{"Player exit Zone"}));
  log.clear();
  steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggersTest, IgnoredLayerPairsNeverOverlap) {
  world.setLayersCollide(0, 9, false);
  GameObject& p = player({0, 1, 0});
  // Set before the first step, so the pair is never tested on the player's default layer.
  p.setLayer(9);
  steps(2);
  EXPECT_TRUE(log.empty());
  world.setLayersCollide(0, 9, true);
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Player", "Player enter Zone"}));
}

// A call that hides the other object must not be followed by a stale call.
class HideOther : public Component {
 public:
  void onTriggerEnter(Collider& other) override { other.gameObject().setActive(false); }
};

TEST_F(TriggersTest, ACallThatHidesTheOtherSideStopsItsPendingCalls) {
  // Added after the zone's TriggerLog, which therefore still writes its enter line. Hiding the
  // ball then sends the zone its exit at once, and the ball's own enter call is dropped.
  zone->addComponent<HideOther>();
  GameObject& b = ball("Ball", {0, 1, 0});
  b.addComponent<TriggerLog>(log);
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Ball", "Zone exit Ball"}));
  EXPECT_FALSE(b.activeSelf());
}

// Pairs whose sides sit still keep their answer between steps, and idle
// bodies sleep: whatever moves afterwards must still be reported.
TEST_F(TriggersTest, SleepingOrStillSidesStillReportWhenEitherMovesLater) {
  GameObject& lock = box("Lock", {4, 1, 0}, {0.5f, 0.5f, 0.5f});
  lock.addComponent<Rigidbody>().setKinematic(true);
  lock.addComponent<TriggerLog>(log);
  GameObject& crate = ball("Crate", {-4, 0.3f, 0});
  floor();
  steps(200);  // four seconds: both have fallen asleep
  EXPECT_TRUE(lock.getComponent<Rigidbody>()->isSleeping());
  EXPECT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
  ASSERT_TRUE(log.empty());

  lock.transform().setPosition({0, 1, 0});  // a kinematic body moved by a script
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Lock", "Lock enter Zone"}));
  log.clear();
  // One step has to report both changes, the exits first. The crate has no log and so adds no line
  // of its own.
  zone->transform().setPosition({-4, 1, 0});  // the zone moves onto the sleeping crate
  steps(1);
  EXPECT_EQ(log, (Log{"Zone exit Lock", "Lock exit Zone", "Zone enter Crate"}));
  log.clear();
  steps(100);
  EXPECT_TRUE(log.empty()) << "nothing moved, nothing changes";
}

TEST_F(TriggersTest, AVolumeUnderACapsuleIgnoresItsOwnCapsuleOnly) {
  GameObject& p = player({6, 1, 0});
  GameObject& sight = scene->createObject("Sight", &p.transform());
  auto& c = sight.addComponent<CapsuleCollider>();
  c.isTrigger = true;
  c.radius = 1.0f;
  c.height = 2.6f;
  c.refresh();
  sight.addComponent<TriggerLog>(log);
  steps(2);
  EXPECT_TRUE(log.empty()) << "the capsule never overlaps its own sight volume";
  // The centre is 1.2 from the capsule's axis and the volume's radius is 1.0: the ball reaches in
  // by its own size.
  GameObject& b = ball("Ball", {7.2f, 1, 0});  // inside the sight volume, clear of the capsule
  b.getComponent<Rigidbody>()->setUseGravity(false);
  steps(1);
  EXPECT_EQ(log, (Log{"Sight enter Ball"}));
  log.clear();
  p.getComponent<CharacterController>()->move({-6, 0, 0});
  steps(1);
  EXPECT_EQ(log, (Log{"Sight exit Ball", "Zone enter Player", "Player enter Zone"}))
      << "two triggers never pair; the capsule still meets the zone";

  log.clear();
  GameObject& carried = scene->createObject("Carried", &p.transform());
  carried.addComponent<Rigidbody>().setKinematic(true);
  auto& t = carried.addComponent<SphereCollider>();
  t.isTrigger = true;
  t.refresh();
  carried.addComponent<TriggerLog>(log);
  steps(1);
  // Searched for rather than compared whole, as other lines may come with it.
  EXPECT_NE(std::find(log.begin(), log.end(), "Carried enter Player"), log.end())
      << "a body carried below the capsule still meets it";
}

}  // namespace
}  // namespace nl
