/*
 * Checks the directions, angles and parent links of transforms in a scene that is never made
 * active. Expected values are plain vectors, compared within a small tolerance because rotations
 * go through float trigonometry.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace nl {
namespace {

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct TransformTest : ::testing::Test {
  Engine engine;
  // Declared after the engine whose services it uses, so it is also destroyed first.
  Scene scene{"t", -1, engine.services()};
};

TEST_F(TransformTest, AxesFollowRotation) {
  Transform& t = scene.createObject("o").transform();
  expectNear(t.forward(), {0, 0, 1});
  t.setEulerAngles({0, 90, 0});  // yaw right
  expectNear(t.forward(), {1, 0, 0});
  expectNear(t.right(), {0, 0, -1});
  t.setEulerAngles({-90, 0, 0});  // negative pitch looks up
  expectNear(t.forward(), {0, 1, 0});
  t.setEulerAngles({30, 200, 0});
  // Angles read back as they were set: 200 does not return as -160.
  expectNear(t.eulerAngles(), {30, 200, 0});
}

TEST_F(TransformTest, ReparentKeepsTheWorldPose) {
  Transform& parent = scene.createObject("parent").transform();
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  Transform& box = scene.createObject("box").transform();
  box.setPosition({10, 1, 5});
  box.setEulerAngles({0, 45, 0});

  // To stand still in the world the box needs new local values. Its offset (0, 1, 5) from the
  // parent becomes (-2.5, 0.5, 0) after undoing the yaw and the scale of 2, and its local scale
  // becomes 0.5.
  box.setParent(&parent);
  expectNear(box.position(), {10, 1, 5});
  expectNear(box.eulerAngles(), {0, 45, 0});
  expectNear(box.lossyScale(), {1, 1, 1});
  parent.translate({0, 3, 0});
  expectNear(box.position(), {10, 4, 5});

  box.setParent(nullptr);
  expectNear(box.position(), {10, 4, 5});
  box.setParent(&parent, false);  // keep the local pose instead
  // The numbers that were the world position now count from the parent, so the box moves in the
  // world.
  expectNear(box.localPosition(), {10, 4, 5});
}

TEST_F(TransformTest, RefusesACycle) {
  Transform& a = scene.createObject("a").transform();
  Transform& b = scene.createObject("b", &a).transform();
  // The request is dropped without an error, and the existing link from b to a stays intact.
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

}  // namespace
}  // namespace nl
