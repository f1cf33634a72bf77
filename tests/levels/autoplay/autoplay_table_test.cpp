// Houses won by the player bot, headless, through the player's own controls
// (it never places the player): with the enemy live and ghost mode off, ten
// fixed seeds a house, at least eight of them won; and every house's task
// with ghost mode granted. The longer table (50 seeds a house, enemy live)
// is bench/autoplay/seed_table.sh.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "bot/autoplay.h"
#include "levels/level_fixture.h"
#include "platform/core/log.h"
#include "platform/nav/navigation.h"
#include "player/first_person_controller.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

constexpr int kSeeds = 10;
constexpr int kWinsNeeded = 8;
constexpr float kMostSeconds = 240;  // game time a run may take

struct Row {
  int level;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << "level " << r.level;
}

/// One level played by the bot with one seed; the summary line. With
/// `ghost`, ghost mode is granted at the start, as the rewarded video does.
AutoplayResult playOnce(int level, std::uint64_t seed, bool ghost = false) {
  Navigation nav;
  Playthrough::Options options;
  options.seed = seed;
  Playthrough play(options);
  play.services().navigation = &nav;
  play.engine().addSubsystem(nav);
  RunValues::levelToLoad = 0;
  RunValues::controlType = 0;
  Autoplay::Options o;
  o.seed = seed;
  Autoplay autoplay(play.engine(), o);
  play.engine().addSubsystem(autoplay);
  AutoplayResult none;
  none.level = level;
  if (!play.load(std::to_string(level)).empty()) return none;
  if (ghost) {
    play.frames(1);
    FirstPersonController* p = play.player();
    if (!p) return none;
    p->m_GhostMode = true;
  }
  play.runUntil([&] { return autoplay.result().has_value() || !autoplay.error().empty(); },
                kMostSeconds);
  autoplay.finish();
  play.engine().removeSubsystem(autoplay);
  return autoplay.result().value_or(none);
}

class AutoplayTable : public ::testing::TestWithParam<Row> {};

TEST_P(AutoplayTable, BotWinsMostSeedsWithTheEnemyLive) {
  const int level = GetParam().level;
  int wins = 0;
  std::ostringstream lines;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const AutoplayResult r = playOnce(level, static_cast<std::uint64_t>(seed));
    if (r.outcome == AutoplayResult::Outcome::Won) ++wins;
    lines << autoplayLine(r, static_cast<std::uint64_t>(seed)) << "\n";
  }
  EXPECT_GE(wins, kWinsNeeded) << lines.str();
}

// Every house, each won in well over 8 seeds of 10 in the seed table (see
// docs/autoplay_table.md), so that a harmless change to a house does not
// fail its row; one line each on what keeps it fair to a careful player.
//   1: the bedroom opens to the lock's end of the living room behind the
//      wardrobe and the enemy keeps to the other end (96 % of 50 seeds, 10
//      of these 10)
//   2: its hall and east passage (94 % of 50 seeds, 9 of these 10)
//   3: the bedroom opens on to the stable and the enemy reaches it by the
//      kitchen's passage, not through the hall (200 of 200 seeds, 10 of 10)
//   4: 100 % of 50 seeds
//   5: a wall hides the stairs from the kitchen door and the nursery leads
//      into the master bedroom (95 of 100 seeds, 10 of 10)
//   6: the garage's corridor door (96 % of 50 seeds, 9 of 10)
//   7: a wall hides the stair from the gallery and the dining room's door
//      left the front door's line (93 of 100 seeds, 10 of 10)
//   8: the bedroom's hall door out of line with the workshop's, a wardrobe
//      before the padlocked door (92 % of 200 seeds, 10 of 10)
//   9: the enemy first pauses in the bedroom's far corner (200 of 200
//      seeds, 10 of 10)
//  10: a wall splits the hall and the rooms make a ring (99 of 100 seeds,
//      10 of 10)
//  11: the kitchen opens only on to the stair hall, the great room's door
//      is at the hall's far end, with a bunk by the stairs (198 of 200
//      seeds, 10 of 10)
//  12: the stairs run between walls and a screen hides the front door from
//      the hall (96 % of 50 seeds, 9 of 10)
//  13: the way to the study runs through the dining room, off the enemy's
//      rounds, with a day bed there (100 % of 50 seeds, 10 of 10)
INSTANTIATE_TEST_SUITE_P(Houses, AutoplayTable,
                         ::testing::Values(Row{1}, Row{2}, Row{3}, Row{4}, Row{5}, Row{6}, Row{7},
                                           Row{8}, Row{9}, Row{10}, Row{11}, Row{12}, Row{13}),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

// Every house's task, done through the player's controls alone (the bot
// walks, opens doors and locks, collects and uses the zones), with ghost mode
// granted so that the enemy leaves the player be.
class GhostModeTask : public ::testing::TestWithParam<int> {};

TEST_P(GhostModeTask, BotDoesTheTaskThroughTheControls) {
  const AutoplayResult r = playOnce(GetParam(), 1, true);
  EXPECT_EQ(r.outcome, AutoplayResult::Outcome::Won) << autoplayLine(r, 1);
  EXPECT_GT(r.seconds, 2.0f) << "a win takes a walk";
}

INSTANTIATE_TEST_SUITE_P(Houses, GhostModeTask, ::testing::Range(1, 14),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Level" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace nl
