// The patrol: pauses at patrol points, the same point drawn again, the
// footstep volume taken at the first pause, and footsteps that play out.

#include <optional>

#include "enemy_world.h"
#include "platform/audio/audio_clip.h"
#include "platform/store/key_value_store.h"
#include "prefs/prefs.h"

namespace nl::enemy_test {
namespace {

AudioSource& steps(const EnemyControl& e) {
  return *e.footstepSource;
}

// With one patrol point, every pause draws that point again: the enemy is
// still on it, so it pauses again on the very next frame.
TEST_F(EnemyWorld, PausesAtItsPointAndAgainWhenTheSamePointIsDrawn) {
  start({0, -15}, point("Here", 0, 0) + enemy(0, 0, 0, {"Here"}));
  play.frames(1);
  ASSERT_TRUE(e->isWaiting);
  EXPECT_FLOAT_EQ(e->animator->getFloat("WalkSpeed"), 0);

  std::vector<double> pauseStarts{play.engine().time().time()};
  int framesBetween = 0, longestGap = 0;
  bool waiting = true;
  for (int i = 0; i < 60 * 20; ++i) {
    play.frames(1);
    if (e->isWaiting && !waiting) pauseStarts.push_back(play.engine().time().time());
    framesBetween = e->isWaiting ? 0 : framesBetween + 1;
    longestGap = std::max(longestGap, framesBetween);
    waiting = e->isWaiting;
    EXPECT_EQ(e->waypointIndex, 0);
  }
  ASSERT_GE(pauseStarts.size(), 4u);
  EXPECT_LE(longestGap, 1) << "the next pause follows at once";
  for (std::size_t i = 1; i < pauseStarts.size(); ++i) {
    const double length = pauseStarts[i] - pauseStarts[i - 1];
    EXPECT_GE(length, EnemyControl::kPauseMin - 0.05);
    EXPECT_LE(length, EnemyControl::kPauseMax + 0.05);
  }
}

TEST_F(EnemyWorld, WalksToItsPointThenPausesAndDrawsTheNext) {
  start({-15, -15},
        point("A", 0, 6) + point("B", 6, 0) + point("C", -6, 0) + enemy(0, 0, 0, {"A", "B", "C"}));
  p->m_GhostMode = true;  // a patrol undisturbed by the player
  play.seconds(1);
  EXPECT_FALSE(e->isWaiting);
  EXPECT_NEAR(glm::length(agent().velocity()), EnemyControl::kWalkSpeed, 0.1f);
  EXPECT_NEAR(e->animator->getFloat("WalkSpeed"), EnemyControl::kWalkSpeed, 0.1f);
  ASSERT_TRUE(play.runUntil([&] { return e->isWaiting; }, 6));
  EXPECT_LT(glm::distance(enemyAt(), play.find("A")->transform().position()),
            EnemyControl::kWaypointReach + 0.05f);
  std::vector<int> drawn;
  for (int pause = 0; pause < 6; ++pause) {
    ASSERT_TRUE(play.runUntil([&] { return !e->isWaiting; }, 6));
    drawn.push_back(e->waypointIndex);
    ASSERT_TRUE(play.runUntil([&] { return e->isWaiting; }, 12));
    const Vec3 goal = play.find(std::array{"A", "B", "C"}[static_cast<std::size_t>(drawn.back())])
                          ->transform()
                          .position();
    EXPECT_LT(glm::distance(enemyAt(), goal), EnemyControl::kWaypointReach + 0.05f);
  }
  for (int i : drawn) EXPECT_TRUE(i >= 0 && i < 3) << i;
}

struct VolumeCase {
  std::optional<float> stored;  ///< "Volume" in the store, or absent.
  float expected;
};

// Readable case names in test listings.
void PrintTo(const VolumeCase& c, std::ostream* os) {
  if (c.stored)
    *os << "stored " << *c.stored;
  else
    *os << "nothing stored";
}

class FootstepVolume : public EnemyWorld, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(FootstepVolume, TakenFromTheStoreAtTheFirstPause) {
  const VolumeCase c = GetParam();
  if (c.stored) prefs::set(play.store(), prefs::kVolume, *c.stored);
  start({-15, -15}, point("A", 0, 4) + enemy(0, 0, 0, {"A"}));
  p->m_GhostMode = true;
  play.seconds(1);
  ASSERT_FALSE(e->isWaiting);
  // The player's set-up stores its slider, so "nothing stored" is rarely so by now.
  const float before =
      play.store().hasKey(prefs::kVolume.name) ? prefs::get(play.store(), prefs::kVolume) : 1.0f;
  EXPECT_FLOAT_EQ(steps(*e).volume(), before)
      << "a stored volume from the start, else the scene volume until the first pause";
  ASSERT_TRUE(play.runUntil([&] { return e->isWaiting; }, 5));
  EXPECT_FLOAT_EQ(steps(*e).volume(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FootstepVolume,
                         ::testing::Values(VolumeCase{std::nullopt, 0}, VolumeCase{0.6f, 0.6f}));

// The step clip starts while the agent moves faster than 0.21 and is only
// started again once it has played to its end.
TEST_F(EnemyWorld, FootstepsPlayOutBeforeStartingAgain) {
  start({-15, -15}, point("Far", 0, 18) + enemy(0, -15, 0, {"Far"}));
  p->m_GhostMode = true;
  play.frames(1);
  EXPECT_FALSE(steps(*e).isPlaying()) << "standing still: no step";
  ASSERT_TRUE(play.runUntil([&] { return steps(*e).isPlaying(); }, 1));
  EXPECT_EQ(steps(*e).clip(), e->footstepClip);
  const float length = e->footstepClip->length();
  float last = steps(*e).time();
  int restarts = 0;
  for (int i = 0; i < 60 * 4; ++i) {
    play.frames(1);
    const float now = steps(*e).time();
    if (now < last) {
      ++restarts;
      EXPECT_GT(last, length - 2 * play.frameTime()) << "restarted before the clip ended";
    }
    last = now;
  }
  EXPECT_GE(restarts, 3);
}

}  // namespace
}  // namespace nl::enemy_test
