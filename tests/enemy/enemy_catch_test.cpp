// When the enemy catches the player: only inside a chase window, below the
// catch distance, once, never after a win and never in a hiding place.

#include "enemy_world.h"

namespace nl::enemy_test {
namespace {

TEST_F(EnemyWorld, WalkingIntoTheEnemyFromBehindIsNoCatch) {
  start({0, -1.5f}, enemy(0, 0));
  play.frames(30);
  EXPECT_FALSE(e->isAlerted);
  EXPECT_EQ(e->catchCount(), 0);
  EXPECT_FALSE(e->catchObject->activeSelf());
}

TEST_F(EnemyWorld, SightingWithinReachCatchesOnTheSameFrame) {
  start({0, 10}, enemy(0, 0));
  play.frames(1);
  ASSERT_FALSE(e->catchObject->activeSelf()) << "hidden before the first frame";
  putPlayerAt(2.9f, 0);
  play.frames(1);
  EXPECT_TRUE(e->isAlerted);
  EXPECT_EQ(e->catchCount(), 1);
  EXPECT_TRUE(e->catchObject->activeSelf());
  EXPECT_FLOAT_EQ(agent().stoppingDistance(), EnemyControl::kCatchStopDistance);
  EXPECT_FLOAT_EQ(e->catchDistance, EnemyControl::kCatchDistance);
}

struct ReachCase {
  float distance;
  int catches;
};

// Readable case names in test listings.
void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << "at " << c.distance << " m, " << c.catches << " catch";
}

class EnemyReach : public EnemyWorld, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(EnemyReach, CatchDistanceDuringAChase) {
  const ReachCase c = GetParam();
  start({0, 10}, enemy(0, 0));
  agent().setIsStopped(true);  // the enemy holds its ground; only the player moves
  sightFromFront(8);
  ASSERT_EQ(e->catchCount(), 0);
  putPlayerAt(c.distance, 0);
  play.frames(1);
  EXPECT_EQ(e->catchCount(), c.catches);
  EXPECT_EQ(e->catchObject->activeSelf(), c.catches > 0);
  // GameOver's caught sequence sets the flag; from then on there is no second catch.
  if (c.catches > 0) p->m_IsCaught = true;
  play.frames(30);
  EXPECT_EQ(e->catchCount(), c.catches);
  EXPECT_TRUE(e->isPursuing) << "the chase goes on after a catch";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyReach,
                         ::testing::Values(ReachCase{3.0f, 1}, ReachCase{3.1f, 0}));

TEST_F(EnemyWorld, NoCatchAfterTheLevelIsWon) {
  start({0, 10}, enemy(0, 0));
  p->m_LevelWon = true;
  putPlayerAt(2.5f, 0);
  play.frames(10);
  EXPECT_TRUE(e->isPursuing);
  EXPECT_EQ(e->catchCount(), 0);
  EXPECT_FALSE(e->catchObject->activeSelf());
  EXPECT_FLOAT_EQ(agent().stoppingDistance(), EnemyControl::kCatchStopDistance)
      << "the catch test itself passed";
}

// A player who hides during a chase is followed to the hiding place for the
// rest of the window, never caught there, and then left for the patrol.
TEST_F(EnemyWorld, ChaseIntoAHidingPlace) {
  start({0, 10}, point("Far", -15, -15) + enemy(0, 0, 0, {"Far"}) +
                     wall("BedWall", "Default", {8, 1.5f, 13}, {6, 3, 0.4f}));
  sightFromFront(9);
  const double sighted = play.engine().time().time();
  play.seconds(0.5f);
  const Vec3 bed{8, p->transform().position().y, 11.5f};
  p->m_IsHidden = true;
  putPlayer(bed);
  play.seconds(4);
  EXPECT_TRUE(e->isPursuing);
  EXPECT_LT(glm::distance(Vec2(enemyAt().x, enemyAt().z), Vec2(bed.x, bed.z)), 1.0f)
      << "it stands at the hiding place";
  ASSERT_TRUE(play.runUntil([&] { return !e->isAlerted; }, 15));
  EXPECT_NEAR(play.engine().time().time() - sighted, EnemyControl::kChaseWindow, 0.05);
  EXPECT_EQ(e->catchCount(), 0);
  play.frames(2);
  EXPECT_FALSE(e->isAlerted) << "a hidden player is not sighted";
  EXPECT_FALSE(e->isPursuing);
  EXPECT_FLOAT_EQ(agent().speed(), EnemyControl::kWalkSpeed);
  play.seconds(2);
  EXPECT_GT(glm::distance(enemyAt(), bed), 3.0f) << "back on its patrol";
  EXPECT_EQ(e->catchCount(), 0);
}

}  // namespace
}  // namespace nl::enemy_test
