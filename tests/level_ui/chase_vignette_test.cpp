// The red vignette when a chase begins, as the player sees it over time: up
// within a quarter of a second, gone within a second and a half, once per
// chase however long the chase lasts, and again at the next one. A real
// enemy's sighting starts it.

#include <gtest/gtest.h>

#include <string>

#include "level_ui/chase_vignette.h"
#include "platform/nav/navigation.h"
#include "player/first_person_controller.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

struct ChaseVignetteTest : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play;
  FirstPersonController* p = nullptr;
  ChaseVignette* v = nullptr;

  ChaseVignetteTest() {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    RunValues::controlType = 0;
  }
  void start(const std::string& extra = "") {
    play.addScene("4", rooms::basicLevel() + extra + std::string(rooms::kNavSurface));
    ASSERT_EQ(play.load("4"), "");
    p = play.player();
    v = play.get<ChaseVignette>("Canvas/ScreenFeedback");
    ASSERT_TRUE(p && v);
    play.frames(2);
  }
  /// The strongest vignette over the next `s` seconds.
  float peakOver(float s) {
    float most = 0;
    play.runUntil(
        [&] {
          most = std::max(most, v->strength());
          return false;
        },
        s);
    return most;
  }
};

TEST_F(ChaseVignetteTest, ComesUpFastAndFadesOnceAChase) {
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(peakOver(1), 0) << "nothing without a chase";

  for (int chase = 1; chase <= 2; ++chase) {
    SCOPED_TRACE("chase " + std::to_string(chase));
    p->m_IsChased = true;
    play.frames(1);
    EXPECT_GT(v->strength(), 0) << "starts on the frame the chase does";
    EXPECT_LT(v->strength(), v->peak) << "fades in, not at once";
    EXPECT_FLOAT_EQ(peakOver(0.3f), v->peak) << "at full strength within 0.3 s";
    ASSERT_TRUE(play.runUntil([&] { return v->strength() == 0; }, 1.3f))
        << "gone within 1.6 s of the chase starting";
    EXPECT_EQ(peakOver(3), 0) << "the rest of the chase stays clear";
    p->m_IsChased = false;
    play.frames(2);
  }
}

TEST_F(ChaseVignetteTest, TheEnemySightingThePlayerStartsIt) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::point("Post", 0, 12) + rooms::enemy(0, 8, 180, "Post")));
  ASSERT_TRUE(play.runUntil([&] { return p->m_IsChased; }, 3)) << "seen 8 m ahead";
  EXPECT_GT(peakOver(0.5f), 0.5f);
}

// A pause holds the vignette where it is; it goes on after the pause.
TEST_F(ChaseVignetteTest, APauseHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  p->m_IsChased = true;
  play.seconds(0.7f);
  play.tapKey("escape");
  const float held = v->strength();
  ASSERT_GT(held, 0);
  play.seconds(1);
  EXPECT_FLOAT_EQ(v->strength(), held);
  play.tapKey("escape");
  ASSERT_TRUE(play.runUntil([&] { return v->strength() == 0; }, 1.5f));
}

}  // namespace
}  // namespace nl
