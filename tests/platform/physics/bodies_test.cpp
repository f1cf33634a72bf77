/*
 * Checks rigid bodies by building objects with the fixture's helpers, stepping the engine and
 * comparing the transform and velocity with hand-worked values. A step lasts 0.02 s, so steps(50)
 * is one second. Impulses and velocity changes are checked before any step, while forces and drag
 * need one to take effect.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace nl {
namespace {

using testing::PhysicsFixture;

using BodiesTest = PhysicsFixture;

TEST_F(BodiesTest, DynamicBodyFallsLandsAndWritesItsTransform) {
  floor();
  GameObject& b = ball("Ball", {0, 3, 0});
  // 0.2 s of free fall gives about -1.96 m/s, comfortably past the -1 checked below.
  steps(10);
  EXPECT_LT(b.transform().position().y, 3.0f);
  EXPECT_LT(b.getComponent<Rigidbody>()->velocity().y, -1.0f);
  steps(100);
  // The transform is the ball's centre, so at rest it sits one radius, 0.25, above the floor.
  EXPECT_NEAR(b.transform().position().y, 0.25f, 0.05f) << "rests on the floor";
}

TEST_F(BodiesTest, GravityKinematicAndDetectionSwitches) {
  floor();
  GameObject& a = ball("NoGravity", {0, 3, 0});
  a.getComponent<Rigidbody>()->setUseGravity(false);
  GameObject& k = ball("Lock", {2, 3, 0});
  k.getComponent<Rigidbody>()->setKinematic(true);
  GameObject& ghost = ball("Ghost", {4, 3, 0});
  ghost.getComponent<Rigidbody>()->setDetectCollisions(false);
  // In one second the ghost falls about 4.9 m, from 3 to roughly -1.9, while the other two must
  // not move at all.
  steps(50);
  EXPECT_NEAR(a.transform().position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(k.transform().position().y, 3.0f, 1e-4f);
  EXPECT_LT(ghost.transform().position().y, -1.0f) << "falls through the floor";
  EXPECT_FALSE(world.raycast({4, 10, 0}, {0, -1, 0}, 5)) << "queries do not see it";

  // The lock is released: it falls from where it is and lands.
  k.getComponent<Rigidbody>()->setKinematic(false);
  steps(100);
  EXPECT_NEAR(k.transform().position().y, 0.25f, 0.05f);

  // A kinematic body follows its transform.
  k.getComponent<Rigidbody>()->setKinematic(true);
  k.transform().setPosition({2, 5, 0});
  steps(5);
  EXPECT_NEAR(k.transform().position().y, 5.0f, 1e-4f);
}

TEST_F(BodiesTest, ImpulseAtAPointTurnsABoxAndAtTheCentreDoesNot) {
  GameObject& b = box("Box", {0, 5, 0}, {1, 1, 1});
  auto& rb = b.addComponent<Rigidbody>();
  rb.setUseGravity(false);
  // The point is the box's centre, so there is no lever arm and the impulse moves the box without
  // turning it.
  rb.addImpulseAtPosition({0, 0, 1}, {0, 5, 0});
  steps(10);
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-3f) << "1 N·s on 1 kg";
  EXPECT_LT(glm::length(rb.angularVelocity()), 1e-4f);

  rb.setVelocity({0, 0, 0});
  const Quat before = b.transform().rotation();
  // Pushing the +X edge forward turns the box about -Y (clockwise from above).
  rb.addImpulseAtPosition({0, 0, 1}, b.transform().position() + Vec3(0.5f, 0, 0));
  steps(10);
  // The arm (0.5, 0, 0) crossed with the impulse (0, 0, 1) is (0, -0.5, 0). A 1 kg unit cube has
  // an inertia of 1/6, so it turns at about -3 rad/s around Y.
  EXPECT_LT(rb.angularVelocity().y, -0.5f);
  EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-3f);
  EXPECT_GT(angleBetween(before * Vec3(1, 0, 0), b.transform().rotation() * Vec3(1, 0, 0)), 5.0f)
      << "the transform shows the turn";
}

TEST_F(BodiesTest, MassDragAndForceModes) {
  GameObject& b = ball("Ball", {0, 5, 0});
  Rigidbody& body = *b.getComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setMass(2);
  body.addImpulse({4, 0, 0});
  EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f) << "an impulse acts at once: 4 / 2 kg";
  // VelocityChange ignores the mass: the body gains the full 3 m/s and not 3 / 2.
  body.addForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(body.velocity().z, 3.0f, 1e-4f);
  body.setVelocity({0, 0, 0});
  body.addForce({0, 100, 0});  // 100 N for one step on 2 kg
  steps(1);
  // 100 N / 2 kg × 0.02 s = 1 m/s. Unlike the impulse, the force is only seen after a step.
  EXPECT_NEAR(body.velocity().y, 1.0f, 1e-3f);

  body.setVelocity({10, 0, 0});
  body.setDrag(10);
  steps(1);
  // With drag 10 and a step of 0.02 s the divisor is 1 + 0.2, so 10 m/s drops to about 8.33.
  EXPECT_NEAR(body.velocity().x, 10.0f / 1.2f, 0.05f) << "v / (1 + drag × dt)";

  body.setMass(0);  // carried objects get mass 0: it stays a moving body
  EXPECT_EQ(body.mass(), Rigidbody::kMinMass);
  EXPECT_FALSE(body.isKinematic());
}

}  // namespace
}  // namespace nl
