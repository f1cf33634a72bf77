#include <gtest/gtest.h>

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
  EXPECT_TRUE(log.empty());
  p.getComponent<CharacterController>()->move({-5, 0, 0});
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Player", "Player enter Zone"}));

  log.clear();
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
  engine.step(0.001f);
  EXPECT_EQ(log, (Log{"Player exit Zone"}));
  log.clear();
  steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggersTest, IgnoredLayerPairsNeverOverlap) {
  world.setLayersCollide(0, 9, false);
  GameObject& p = player({0, 1, 0});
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
  zone->addComponent<HideOther>();
  GameObject& b = ball("Ball", {0, 1, 0});
  b.addComponent<TriggerLog>(log);
  steps(1);
  EXPECT_EQ(log, (Log{"Zone enter Ball", "Zone exit Ball"}));
  EXPECT_FALSE(b.activeSelf());
}

}  // namespace
}  // namespace nl
