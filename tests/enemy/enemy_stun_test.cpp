// Thrown objects and the dizzy enemy: the speed threshold, carried objects,
// hits on a dizzy enemy, the chase after a stun and the freeze check.

#include "enemy_world.h"

namespace nl::enemy_test {
namespace {

/// A loose "Pick" ball resting on the floor at (x, z).
std::string pick(float x, float z) {
  return "\n[[object]]\nname = \"Ball\"\ntag = \"Pick\"\nposition = " + vec({x, 0.3f, z}) +
         "\n  [[object.component]]\n  type = \"SphereCollider\"\n  radius = 0.15\n"
         "  [[object.component]]\n  type = \"Rigidbody\"\n  mass = 0.5\n";
}

struct StunWorld : EnemyWorld {
  Collider* ball = nullptr;
  Rigidbody* body = nullptr;

  void startWith(Vec2 playerAt, const std::string& extra) {
    start(playerAt, extra + pick(18, 18));
    ball = play.find("Ball")->getComponent<Collider>();
    body = play.find("Ball")->getComponent<Rigidbody>();
  }
  /// The ball enters the enemy's trigger volume moving at `speed`.
  void hit(float speed, bool gravity = true) {
    body->setUseGravity(gravity);
    body->setVelocity({speed, 0, 0});
    e->onTriggerEnter(*ball);
  }
  bool dizzy() const { return e->animator->getBool("Dizzy"); }
};

struct ThrowCase {
  float speed;
  bool gravity;  ///< Off while the player carries the object.
  bool stuns;
};

// Readable case names in test listings.
void PrintTo(const ThrowCase& c, std::ostream* os) {
  *os << c.speed << " m/s" << (c.gravity ? "" : ", carried") << (c.stuns ? ", stuns" : ", no stun");
}

class EnemyThrow : public StunWorld, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(EnemyThrow, SpeedThresholdAndCarriedObjects) {
  const ThrowCase c = GetParam();
  startWith({0, -10}, enemy(0, 0));
  play.frames(1);
  hit(c.speed, c.gravity);
  EXPECT_EQ(e->isStunned, c.stuns);
  EXPECT_EQ(dizzy(), c.stuns);
  ASSERT_NE(e->stunMark, nullptr) << "the prefab's stars";
  EXPECT_EQ(e->stunMark->activeInHierarchy(), c.stuns) << "the stars show only while stunned";
  if (!c.stuns) return;
  EXPECT_FLOAT_EQ(agent().speed(), 0);
  const double from = play.engine().time().time();
  ASSERT_TRUE(play.runUntil([&] { return !e->isStunned; }, 8));
  const double dizzyFor = play.engine().time().time() - from;
  EXPECT_GE(dizzyFor, EnemyControl::kStunMin - 0.02);
  EXPECT_LE(dizzyFor, EnemyControl::kStunMax + 0.02);
  EXPECT_FALSE(dizzy());
  EXPECT_FALSE(e->stunMark->activeInHierarchy()) << "gone with the stun";
}

// While stunned the body sways and the stars circle the head: the dizzy clip
// moves both from frame to frame, and neither moves once the stun is over.
TEST_F(StunWorld, StunnedEnemySwaysWithStarsCirclingItsHead) {
  startWith({0, -10}, enemy(0, 0));
  play.frames(1);
  ASSERT_FALSE(e->stunMark->activeInHierarchy()) << "hidden before any stun";
  hit(6);
  ASSERT_TRUE(e->isStunned);
  play.seconds(0.3f);
  Transform& stars = e->stunMark->transform();
  Transform& body = *e->transform().find("Body");
  const Quat starsBefore = stars.localRotation(), bodyBefore = body.localRotation();
  play.seconds(0.3f);
  EXPECT_LT(std::abs(glm::dot(stars.localRotation(), starsBefore)), 0.99f) << "the stars turn";
  EXPECT_LT(std::abs(glm::dot(body.localRotation(), bodyBefore)), 0.9999f) << "the body sways";
  ASSERT_TRUE(play.runUntil([&] { return !e->isStunned; }, 8));
  EXPECT_FALSE(e->stunMark->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyThrow,
                         ::testing::Values(ThrowCase{2.8f, true, false},
                                           ThrowCase{2.9f, true, true},
                                           ThrowCase{12, false, false}));

TEST_F(StunWorld, ThrownBallEnteringTheTriggerStuns) {
  startWith({0, -10}, enemy(0, 0));
  play.frames(1);
  body->transform().setPosition({0, 1.2f, 2.5f});
  body->setVelocity({0, 0, -12});
  ASSERT_TRUE(play.runUntil([&] { return e->isStunned; }, 1));
}

// A second hit while dizzy starts nothing: one stun, one freeze check.
TEST_F(StunWorld, HitOnADizzyEnemyHasNoEffect) {
  startWith({0, -20}, enemy(0, 15));
  e->sightDistance = 5;  // nothing in reach: no frame sets a speed
  play.frames(1);
  hit(10);
  play.seconds(1);
  ASSERT_TRUE(e->isStunned);
  hit(10);
  play.seconds(EnemyControl::kStunMax + EnemyControl::kFreezeCheckDelay + 0.5f);
  EXPECT_EQ(logCount("Check Freeze work Stay"), 1);
}

TEST_F(StunWorld, DizzyEnemyNeitherMovesNorSights) {
  startWith({0, 8}, enemy(0, 0));
  play.frames(1);
  ASSERT_TRUE(e->isAlerted);  // seen at 8 m, and the stun comes at once
  p->m_LevelWon = true;
  hit(10);
  const Vec3 at = enemyAt();
  play.seconds(2);
  EXPECT_TRUE(e->isStunned);
  EXPECT_LT(glm::distance(enemyAt(), at), 0.15f);
  EXPECT_TRUE(e->isAlerted) << "the window runs on";
  ASSERT_TRUE(play.runUntil([&] { return !e->isStunned; }, 6));
  play.frames(1);
  EXPECT_TRUE(e->isPursuing) << "the open window resumes the chase at once";
  EXPECT_FLOAT_EQ(agent().speed(), EnemyControl::kChaseSpeed);
}

TEST_F(StunWorld, StunnedEnemyDoesNotSightThePlayer) {
  startWith({0, -10}, enemy(0, 0));
  play.frames(1);
  hit(10);
  putPlayerAt(8, 0);
  play.seconds(1);
  EXPECT_FALSE(e->isAlerted);
  EXPECT_FALSE(p->m_IsChased);
}

// After a stun nothing gives the enemy its speed back unless its ray hits
// something; the freeze check 8 s later sends it on to its patrol point.
TEST_F(StunWorld, FreezeCheckSendsAStandingEnemyToItsPatrolPoint) {
  startWith({0, -18}, point("Goal", 0, 18) + enemy(0, 0, 0, {"Goal"}));
  e->sightDistance = 5;
  play.frames(1);
  hit(10);
  ASSERT_TRUE(play.runUntil([&] { return !e->isStunned; }, 8));
  play.seconds(EnemyControl::kFreezeCheckDelay - 0.2f);
  EXPECT_EQ(logCount("Check Freeze work Stay"), 0);
  EXPECT_LT(glm::length(agent().velocity()), 0.1f) << "standing, speed still 0";
  play.seconds(0.4f);
  EXPECT_EQ(logCount("Check Freeze work Stay"), 1);
  EXPECT_FLOAT_EQ(agent().speed(), EnemyControl::kWalkSpeed);
  const float before = enemyAt().z;
  play.seconds(2);
  EXPECT_GT(enemyAt().z - before, 2.5f) << "on its way to the patrol point";
}

TEST_F(StunWorld, FreezeCheckLeavesAMovingEnemyAlone) {
  // The player stands behind the enemy: its ray hits the player every frame
  // without a sighting, so the walking speed comes back after the stun.
  startWith({0, -17}, point("Goal", 0, 18) + enemy(0, -15, 0, {"Goal"}));
  play.frames(1);
  hit(10);
  ASSERT_TRUE(play.runUntil([&] { return !e->isStunned; }, 8));
  play.seconds(EnemyControl::kFreezeCheckDelay + 0.5f);
  EXPECT_EQ(logCount("Check Freeze work Stay"), 0);
  EXPECT_GT(glm::length(agent().velocity()), 1.0f);
}

}  // namespace
}  // namespace nl::enemy_test
