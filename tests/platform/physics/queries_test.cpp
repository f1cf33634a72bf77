/*
 * Checks the world's ray and sphere queries against a fixed line-up along +Z: a wall on the door
 * layer in front of a target on layer 0. The tests vary the layer mask, the reach and the trigger
 * mode and look at which object comes back first. Most expected distances run to the near face of
 * a box, so they are its centre minus half its depth.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace nl {
namespace {

using testing::PhysicsFixture;
constexpr int kDoorLayer = 10;
constexpr int kPlayerLayer = 9;

struct QueriesTest : PhysicsFixture {
  // Camera at the origin looking down +Z: a door-layer wall at 3, a target at 6.
  GameObject* wall = nullptr;
  GameObject* target = nullptr;
  void SetUp() override {
    // The wall's near face is at 3 - 0.1 = 2.9 and the target's at 6 - 0.5 = 5.5; the distances
    // used below are measured against these.
    wall = &box("Wall", {0, 0, 3}, {2, 2, 0.2f}, kDoorLayer);
    target = &box("Target", {0, 0, 6}, {1, 1, 1});
  }
};

TEST_F(QueriesTest, LayerMaskChoosesWhatTheRayCanHit) {
  struct Case {
    const char* what;
    LayerMask mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
  };
  LayerMask allButDoor;
  // A default mask has every layer set, so clearing bit 10 leaves out the door layer alone.
  allButDoor.bits &= ~(1u << kDoorLayer);
  const Case cases[] = {
      {"every layer", LayerMask{}, 100, "Wall"},
      {"door layer left out", allButDoor, 100, "Target"},
      {"only the door layer", LayerMask::only(kDoorLayer), 100, "Wall"},
      {"no layer", LayerMask::none(), 100, nullptr},
      {"too short for the wall", LayerMask{}, 2.8f, nullptr},
      {"reaches the target's face exactly", allButDoor, 5.51f, "Target"},
      {"stops just before the target's face", allButDoor, 5.49f, nullptr},
  };
  // A reach of 2.8 falls short of the wall's face at 2.9, while 5.51 and 5.49 lie on either side
  // of the target's face at 5.5.
  for (const Case& c : cases) {
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.what;
      continue;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->gameObject().name(), c.expected) << c.what;
  }
}

TEST_F(QueriesTest, HitReportsPointNormalDistanceAndObjects) {
  auto hit = world.raycast({0, 0.25f, 0}, {0, 0, 2}, 100, LayerMask::only(0));
  ASSERT_TRUE(hit);
  // The direction passed in has length 2, yet the distance is 5.5 and not 2.75: it is measured in
  // world units whatever the vector's length.
  EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 5.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit->rigidbody, nullptr);
  EXPECT_EQ(&hit->transform(), &target->transform());

  // A rigid body's object is reported as the hit transform.
  target->addComponent<Rigidbody>().setKinematic(true);
  hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::only(0));
  ASSERT_TRUE(hit);
  // The collider is still reported beside the body, so a caller can tell which shape was struck.
  EXPECT_EQ(hit->rigidbody, target->getComponent<Rigidbody>());
  EXPECT_EQ(hit->collider, target->getComponent<BoxCollider>());
}

TEST_F(QueriesTest, TriggerBlocksTheRayOnlyWhenAsked) {
  // Its near face is at 1.25, ahead of both boxes, so it is the first hit whenever triggers count.
  box("Zone", {0, 0, 1.5f}, {2, 2, 0.5f}, 0, true);
  const LayerMask layer0 = LayerMask::only(0);
  auto nameOf = [&](TriggerMode m) {
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, layer0, m);
    return hit ? hit->gameObject().name() : std::string("none");
  };
  EXPECT_EQ(nameOf(TriggerMode::Ignore), "Target");
  EXPECT_EQ(nameOf(TriggerMode::Hit), "Zone");
  world.setQueriesHitTriggers(true);
  // UseDefault follows the world's setting at the time of the query, while Ignore and Hit state
  // the choice themselves.
  EXPECT_EQ(nameOf(TriggerMode::UseDefault), "Zone");
  world.setQueriesHitTriggers(false);
  EXPECT_EQ(nameOf(TriggerMode::UseDefault), "Target");

  auto all = world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, {}, TriggerMode::Hit);
  ASSERT_EQ(all.size(), 3u);
  // The hits come sorted from near to far: 1.25, 2.9, 5.5.
  EXPECT_EQ(all[0].gameObject().name(), "Zone");
  EXPECT_EQ(all[1].gameObject().name(), "Wall");
  EXPECT_EQ(all[2].gameObject().name(), "Target");
}

TEST_F(QueriesTest, RayFromInsideAColliderSeesPastIt) {
  // The enemy casts its sight ray from inside its own body.
  GameObject& body = scene->createObject("Enemy");
  body.addComponent<CapsuleCollider>();
  // The ray starts within the capsule, so the capsule is not reported and the target behind it is.
  auto hit = world.raycast({0, 0.25f, 0}, {0, 0, 1}, 100, LayerMask::only(0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "Target");
}

TEST_F(QueriesTest, MovedCollidersAreSeenAfterTheNextStep) {
  target->transform().setPosition({0, 0, 9});
  // Moving the transform reaches the physics world with a step; the new face is then at 9 - 0.5 =
  // 8.5.
  steps(1);
  auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::only(0));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
  target->setActive(false);
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::only(0)))
      << "a hidden collider leaves the world at once";
}

TEST_F(QueriesTest, SphereCastDownFindsTheGroundAndIgnoresTheCaster) {
  floor();
  GameObject& player = scene->createObject("Player");
  player.setLayer(kPlayerLayer);
  player.transform().setPosition({5, 1.02f, 0});
  player.addComponent<CharacterController>();
  // Radius of the capsule, reaching half its height, all layers, no triggers.
  auto hit = world.sphereCast({5, 1.02f, 0}, 0.5f, {0, -1, 0}, 1.0f, {}, TriggerMode::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "Floor");
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  // The distance is how far the sphere travels and not how far its centre is from the floor: 1.02
  // - 0.5 = 0.52. It starts inside the player's own capsule, which must not count as a hit.
  EXPECT_NEAR(hit->distance, 0.52f, 0.01f);
  // A reach of 0.4 ends before the 0.52 needed to touch the floor.
  EXPECT_FALSE(world.sphereCast({5, 1.02f, 0}, 0.5f, {0, -1, 0}, 0.4f, {}, TriggerMode::Ignore));

  // Degenerate input is no hit, not a crash.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}));
  // A radius of zero gives no hit, just like the ray above with no direction.
  EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0, {0, -1, 0}));
}

}  // namespace
}  // namespace nl
