/*
 * Drives a CharacterController capsule over boxes and checks where it ends up, which collision
 * flags it returns and which contacts it reports. walk turns a horizontal velocity plus the
 * fixture's own fall speed into one displacement and passes it straight to move(), so the world is
 * not stepped unless a test calls steps(). Contacts from every move pile up in HitLog until a test
 * clears them.
 */
#include <gtest/gtest.h>

#include <map>

#include "physics_fixture.h"

namespace nl {
namespace {

using testing::PhysicsFixture;

// Records every contact call of the capsule's object.
class HitLog : public Component {
 public:
  std::vector<ControllerHit> hits;
  void onControllerColliderHit(const ControllerHit& h) override { hits.push_back(h); }
};

struct CharacterTest : PhysicsFixture {
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
  HitLog* hits = nullptr;
  // Carried from one walk() call to the next, so a fall keeps gaining speed until the capsule is
  // grounded again.
  float fallSpeed = 0;

  void SetUp() override {
    floor();
    player = &scene->createObject("Player");
    player->transform().setPosition({0, 1.02f, 0});  // radius 0.5, height 2: feet at 0.02
    cc = &player->addComponent<CharacterController>();
    cc->stepOffset = 0.3f;
    hits = &player->addComponent<HitLog>();
  }
  /// One physics step of walking at `velocity` (m/s) with gravity, as the
  /// player controller does it.
  CollisionFlags walk(const Vec3& velocity) {
    const float dt = Time::kFixedStep;
    // isGrounded() is read before the move, so it tells how the previous move ended. On the ground
    // a constant -2 m/s presses the capsule down 0.04 m per step, which keeps it in contact; in
    // the air each step adds about 0.2 m/s.
    fallSpeed = cc->isGrounded() ? -2.0f : fallSpeed - 9.81f * dt;
    // move() takes a distance for this step and not a velocity, hence the factor dt.
    return cc->move(Vec3(velocity.x, fallSpeed, velocity.z) * dt);
  }
  CollisionFlags walkFor(const Vec3& velocity, float seconds) {
    CollisionFlags f;
    // Adding 0.5 rounds to the nearest count, so a quotient such as 49.999 still gives 50 steps.
    // Only the flags of the last step are returned.
    for (int i = 0; i < static_cast<int>(seconds / Time::kFixedStep + 0.5f); ++i)
      f = walk(velocity);
    return f;
  }
  Vec3 pos() const { return player->transform().position(); }
};

TEST_F(CharacterTest, FlatGroundReportsOnlyBelowAndKeepsHeight) {
  for (int i = 0; i < 20; ++i) {
    const CollisionFlags f = walk({3, 0, 1});
    ASSERT_TRUE(f.onlyBelow()) << "step " << i << " flags " << int(f.bits);
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(pos().y, 1.0f, 0.03f);
  // 20 steps are 0.4 s, so 3 m/s covers 1.2 m.
  EXPECT_NEAR(pos().x, 3 * 0.4f, 0.02f);
  EXPECT_TRUE(hits->hits.empty() || hits->hits.back().collider->gameObject().name() == "Floor");
}

TEST_F(CharacterTest, ClimbsStepsOfItsStepHeightButNotHigherOnes) {
  // A staircase of 0.25 m steps, 0.4 m deep, going up along +X from x = 1,
  // to a landing 1.5 m high.
  for (int i = 0; i < 5; ++i) {
    // Each box stands on the floor with its centre at h / 2. The first spans x 1.0 to 1.4, the
    // fifth 2.6 to 3.0 at 1.25 m high, and the landing then adds the last rise of 0.25 m.
    const float h = 0.25f * static_cast<float>(i + 1);
    box("Step" + std::to_string(i), {1.2f + 0.4f * static_cast<float>(i), h / 2, 0}, {0.4f, h, 3});
  }
  box("Landing", {4.5f, 0.75f, 0}, {3, 1.5f, 3});
  // 5 m of walking at full speed, more than the 3.4 m checked, which leaves room for time lost on
  // the climb.
  walkFor({2, 0, 0}, 2.5f);
  EXPECT_GT(pos().x, 3.4f) << "walked past the last step";
  EXPECT_NEAR(pos().y - 1.0f, 1.5f, 0.05f) << "standing on the top step";
  EXPECT_TRUE(cc->isGrounded());

  // A 0.5 m ledge is a wall to a capsule with a 0.3 m step.
  player->transform().setPosition({0, 1.02f, 3});
  box("Kerb", {2, 0.25f, 3}, {1, 0.5f, 1});
  const CollisionFlags f = walkFor({2, 0, 0}, 1.5f);
  EXPECT_NEAR(pos().x, 1.5f - 0.5f, 0.05f) << "stops at the kerb's face";
  EXPECT_NEAR(pos().y, 1.0f, 0.03f);
  EXPECT_TRUE(f.sides() && f.below());
}

TEST_F(CharacterTest, StopsAtWallsAndSlidesAlongThem) {
  box("Wall", {2, 1.5f, 0}, {0.2f, 3, 20});  // face at x = 1.9
  CollisionFlags f = walkFor({3, 0, 0}, 1.0f);
  // The capsule's centre stops one radius short of the face, at 1.4, although 3 m were asked for.
  EXPECT_NEAR(pos().x, 1.9f - 0.5f, 0.04f);
  EXPECT_NEAR(pos().z, 0.0f, 1e-3f);
  EXPECT_TRUE(f.sides());
  EXPECT_TRUE(f.below());
  EXPECT_FALSE(f.above());

  // Walking diagonally into it keeps the part along the wall.
  f = walkFor({3, 0, 3}, 1.0f);
  EXPECT_NEAR(pos().x, 1.4f, 0.04f);
  // One second at 3 m/s along Z: the wall takes away the X part and leaves this one whole.
  EXPECT_NEAR(pos().z, 3.0f, 0.1f);
  EXPECT_TRUE(f.sides());

  bool sawWall = false;
  for (const ControllerHit& h : hits->hits)
    if (h.collider->gameObject().name() == "Wall") {
      sawWall = true;
      // The normal points out of the wall towards the capsule, so it is -X for a wall met while
      // walking along +X.
      EXPECT_NEAR(h.normal.x, -1.0f, 1e-2f);
      EXPECT_EQ(h.rigidbody, nullptr);
      EXPECT_EQ(h.controller, cc);
    }
  EXPECT_TRUE(sawWall);
}

TEST_F(CharacterTest, FallsOffALedge) {
  player->transform().setPosition({0, 3.02f, 0});
  box("Platform", {0, 1, 0}, {2, 2, 2});  // top at y = 2, edge at x = 1
  walk({0, 0, 0.001f});
  ASSERT_TRUE(cc->isGrounded());
  walkFor({2, 0, 0}, 0.6f);  // the centre passes the edge at 0.5 s
  bool leftGround = false;
  // The capsule's round bottom can still rest on the edge after its centre has passed it, so up to
  // ten more steps are allowed until one no longer touches ground.
  for (int i = 0; i < 10 && !leftGround; ++i) leftGround = !walk({2, 0, 0}).below();
  EXPECT_TRUE(leftGround);
  const float y = pos().y;
  walkFor({2, 0, 0}, 0.2f);
  EXPECT_LT(pos().y, y - 0.1f) << "falling";
  walkFor({2, 0, 0}, 1.0f);
  EXPECT_NEAR(pos().y, 1.0f, 0.03f) << "landed on the floor";
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterTest, OneHitPerTouchedColliderWithItsRigidBody) {
  GameObject& crate = box("Crate", {1.5f, 0.5f, 0}, {1, 1, 1});
  Rigidbody& rb = crate.addComponent<Rigidbody>();
  steps(1);
  // Drops whatever was logged earlier, so the counts below belong to the single move that follows.
  hits->hits.clear();
  cc->move({1, -0.05f, 0});  // into the crate and onto the floor in one move
  std::map<std::string, int> count;
  for (const ControllerHit& h : hits->hits) ++count[h.collider->gameObject().name()];
  EXPECT_EQ(count["Crate"], 1);
  EXPECT_EQ(count["Floor"], 1);
  for (const ControllerHit& h : hits->hits) {
    if (h.collider->gameObject().name() != "Crate") continue;
    EXPECT_EQ(h.rigidbody, &rb);
    EXPECT_NEAR(h.moveDirection.x, 1.0f, 0.01f);
    // The crate's near face is at 1.5 - 0.5 = 1.0.
    EXPECT_NEAR(h.point.x, 1.0f, 0.03f);
  }
  EXPECT_TRUE(cc->collisionFlags().sides() && cc->collisionFlags().below());
  EXPECT_LT(pos().x, 0.55f) << "the crate is not pushed by the capsule itself";
}

TEST_F(CharacterTest, VelocityIsTheMovedDistanceOverTheStep) {
  class Mover : public Component {
   public:
    // Moving from fixedUpdate puts the move inside the engine's step, so the velocity can be
    // measured over that step.
    void fixedUpdate() override {
      gameObject().getComponent<CharacterController>()->move({0.05f, -0.01f, 0});
    }
  };
  player->addComponent<Mover>();
  steps(3);
  EXPECT_NEAR(cc->velocity().x, 0.05f / Time::kFixedStep, 0.01f);
  // The mover asks for -0.01 m per step, which would be -0.5 m/s. The starting gap of 0.02 m is
  // used up within two steps, so by the third the reported value is the distance really moved,
  // near zero.
  EXPECT_NEAR(cc->velocity().y, 0.0f, 0.1f) << "held up by the floor";
}

}  // namespace
}  // namespace nl
