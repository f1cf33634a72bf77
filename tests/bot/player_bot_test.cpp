// The player bot plays through the input service only: it never moves an
// object, the camera or the player itself, and what it does reaches the
// game as a gamepad's sticks and buttons do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "bot/bot_pad.h"
#include "bot/player_bot.h"
#include "bot/route_planner.h"
#include "enemy/enemy_control.h"
#include "levels/level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"

namespace nl {
namespace {

using namespace level_test;

/// Every object's local pose, to compare before and after the bot's turn.
struct Poses {
  std::vector<const GameObject*> objects;
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  std::vector<Vec3> scales;

  static Poses of(const Scene& scene) {
    Poses p;
    for (const auto& o : scene.objects()) {
      p.objects.push_back(o.get());
      p.positions.push_back(o->transform().localPosition());
      p.rotations.push_back(o->transform().localRotation());
      p.scales.push_back(o->transform().localScale());
    }
    return p;
  }
  /// The first object whose pose differs, or empty.
  std::string changedFrom(const Poses& before) const {
    if (objects != before.objects) return "the scene's objects";
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (positions[i] != before.positions[i] || rotations[i] != before.rotations[i] ||
          scales[i] != before.scales[i])
        return objects[i]->name();
    return {};
  }
};

/// Runs the bot inside the frame, after input is read, as the game does,
/// and checks that its turn leaves every transform as it was.
class WatchedBot : public Subsystem {
 public:
  WatchedBot(PlayerBot& bot, Scene& scene, float dt) : bot_(bot), scene_(scene), dt_(dt) {}
  void beginFrame() override {
    const Poses before = Poses::of(scene_);
    bot_.tick(dt_);
    const std::string changed = Poses::of(scene_).changedFrom(before);
    if (!changed.empty() && firstWrite.empty()) firstWrite = changed;
    ++ticks;
  }
  std::string firstWrite;
  int ticks = 0;

 private:
  PlayerBot& bot_;
  Scene& scene_;
  float dt_;
};

class PlayerBotTest : public LevelFixture {
 protected:
  /// House 2 loaded, its player found; the enemy's object, or null.
  GameObject* startHouseTwo() {
    if (!play.load("2").empty()) return nullptr;
    play.frames(2);
    p = play.player();
    return p ? play.scene().findWithTag("Enemy") : nullptr;
  }
};

// Level 3's whole task (fetch the item, use the button at the horse)
// through the bot's sticks and buttons, with no transform written. Ghost
// mode is granted, as the rewarded video does, so the enemy leaves it be.
TEST_F(PlayerBotTest, WinsThroughTheControlsAndNeverWritesATransform) {
  ASSERT_EQ(play.load("3"), "");
  play.frames(2);
  p = play.player();
  ASSERT_NE(p, nullptr);
  p->m_GhostMode = true;
  PlayerBot bot(play.scene(), play.input());
  ASSERT_EQ(bot.start(nav), "");
  WatchedBot watch(bot, play.scene(), play.frameTime());
  play.engine().addSubsystem(watch);
  const Vec3 from = p->transform().position();
  const bool won = play.runUntil([&] { return p->m_LevelWon; }, 60);
  play.engine().removeSubsystem(watch);
  EXPECT_TRUE(won) << "stopped in '" << bot.behaviour() << "' at " << p->transform().position().x
                   << ", " << p->transform().position().z;
  EXPECT_GT(watch.ticks, 100);
  EXPECT_EQ(watch.firstWrite, "") << "the bot's own turn moved this object";
  EXPECT_GT(glm::distance(p->transform().position(), from), 3.0f) << "the player walked";
  EXPECT_EQ(completed(), 3);
}

TEST_F(PlayerBotTest, PadReachesTheGameAsAGamepadDoes) {
  ASSERT_EQ(play.load("3"), "");
  play.frames(2);
  Input& in = play.input();
  {
    BotPad pad(in);
    pad.move(Vec2(0.5f, 1));
    pad.hold("leftshoulder", true);
    play.frames(1);
    EXPECT_GT(in.getAxis("Vertical"), 0.99f);
    EXPECT_NEAR(in.getAxis("Horizontal"), (0.5f - 0.2f) / 0.8f, 1e-3f) << "through the dead zone";
    EXPECT_TRUE(in.gamepadButton("leftshoulder"));
    EXPECT_TRUE(play.player()->m_RunPressed) << "the run shortcut holds the on-screen button";
    pad.tap("south");
    play.frames(1);
    EXPECT_TRUE(in.getButton("Jump"));
    pad.beginFrame();
    pad.beginFrame();
    play.frames(1);
    EXPECT_FALSE(in.getButton("Jump")) << "a tap lets go";
    pad.tap("south");
    play.frames(1);
    EXPECT_FALSE(in.getButton("Jump")) << "and rests before the next press";
  }
  play.frames(1);
  EXPECT_EQ(in.getAxis("Vertical"), 0) << "a pad that goes lets go of everything";
  EXPECT_FALSE(play.player()->m_RunPressed);
}

// The enemy as the minimap shows it: its mark's place and heading while the
// mark is inside the map camera's square and the map is on screen, and
// nothing otherwise, however near it is.
TEST_F(PlayerBotTest, KnowsTheEnemyOnlyWhileTheMinimapShowsIt) {
  GameObject* enemy = startHouseTwo();
  GameObject* map = nullptr;
  for (const auto& o : play.scene().objects())
    if (o->name() == "Minimap" && o->getComponent<Image>()) map = o.get();
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(map, nullptr);
  PlayerBot bot(play.scene(), play.input());
  ASSERT_EQ(bot.start(nav), "");

  const Vec3 start = enemy->transform().position();
  ASSERT_LT(std::abs(start.x - p->transform().position().x), 14.0f);
  ASSERT_LT(std::abs(start.z - p->transform().position().z), 14.0f);
  ASSERT_GT(glm::distance(start, p->transform().position()), BotSenses::kHearing)
      << "out of earshot, so only the map tells";
  bot.tick(play.frameTime());
  const EnemyNotice& e = bot.senses().enemy();
  EXPECT_TRUE(e.onMap);
  EXPECT_FALSE(e.heard);
  EXPECT_LT(glm::distance(e.position, start), 0.01f);
  EXPECT_NEAR(turnBetween(e.facing, headingOf(enemy->transform().forward())), 0, 1.0f);
  EXPECT_EQ(e.floor, 0);

  // Past the map's edge (the map camera stays over the player).
  enemy->transform().setPosition(p->transform().position() + Vec3(15, 0, 0));
  bot.tick(play.frameTime());
  EXPECT_FALSE(bot.senses().enemy().onMap);
  EXPECT_LT(glm::distance(bot.senses().enemy().position, start), 0.01f) << "where it was shown";

  // Inside the square, but the map is off the screen.
  enemy->transform().setPosition(start);
  map->setActive(false);
  bot.tick(play.frameTime());
  EXPECT_FALSE(bot.senses().enemy().onMap);
  map->setActive(true);
  bot.tick(play.frameTime());
  EXPECT_TRUE(bot.senses().enemy().onMap);
}

// Its steps, not its nearness: an enemy standing close by makes no sound.
// Walking towards a patrol point, its heading tells which one, and the
// patrol model puts it farther down that way a moment later at its pace.
TEST_F(PlayerBotTest, HearsOnlyStepsAndForecastsTheWalkToAPatrolPoint) {
  GameObject* enemy = startHouseTwo();
  ASSERT_NE(enemy, nullptr);
  AudioSource* steps = enemy->getComponent<AudioSource>();
  const EnemyControl* control = enemy->getComponent<EnemyControl>();
  ASSERT_NE(steps, nullptr);
  ASSERT_NE(control, nullptr);
  p->m_GhostMode = true;  // the enemy leaves the player be while it is moved about
  PlayerBot bot(play.scene(), play.input());
  ASSERT_EQ(bot.start(nav), "");
  enemy->transform().setPosition(p->transform().position() + Vec3(3, 0, 0));
  steps->stop();
  bot.tick(play.frameTime());
  EXPECT_FALSE(bot.senses().enemy().heard) << "standing still, 3 m off";
  steps->setClip(control->footstepClip);
  steps->play();
  bot.tick(play.frameTime());
  EXPECT_TRUE(bot.senses().enemy().heard);

  // Walked at 2 m/s along the way from the second patrol point to the third.
  const std::vector<Vec3>& patrol = bot.model().patrol();
  ASSERT_GE(patrol.size(), 3u);
  const std::optional<Vec3> from = bot.routes().ground(patrol[1] - Vec3(0, 0.9f, 0));
  ASSERT_TRUE(from.has_value());
  const std::optional<RoutePath> way = bot.routes().path(*from, patrol[2]);
  ASSERT_TRUE(way && way->complete);
  auto along = [&](float d) { return alongWay(way->points, d) + Vec3(0, 0.9f, 0); };
  ASSERT_GT(way->length(), 5.0f);
  const int frames = static_cast<int>(0.5f / play.frameTime());
  for (const float d : {0.5f, 1.5f}) {
    play.frames(frames);
    enemy->transform().setPosition(along(d));
    bot.tick(play.frameTime());
    ASSERT_TRUE(bot.senses().enemy().noticedAt == bot.senses().now()) << "on the map";
  }
  EXPECT_TRUE(bot.model().walking());
  EXPECT_EQ(bot.model().target(), 2);
  const float now = bot.senses().now();
  EXPECT_LT(glm::distance(bot.model().expected(now, 1.0f), along(3.5f)), 0.6f);
  EXPECT_LT(glm::distance(bot.model().expected(now, 60.0f), patrol[2]), 0.6f)
      << "it stops at the patrol point";
}

TEST(AutoplayLine, ReadsAsTheSummaryOfOneLevel) {
  struct Case {
    AutoplayResult::Outcome outcome;
    float seconds;
    const char* line;
  };
  const Case cases[] = {
      {AutoplayResult::Outcome::Won, 142.34f,
       "autoplay level 5 seed 3: won in 142.3 s; chased 2, hid 1, stunned 0"},
      {AutoplayResult::Outcome::Caught, 61.0f,
       "autoplay level 5 seed 3: caught after 61.0 s; chased 2, hid 1, stunned 0"},
      {AutoplayResult::Outcome::NotWon, 1800.0f,
       "autoplay level 5 seed 3: not won after 1800.0 s; chased 2, hid 1, stunned 0"},
  };
  for (const Case& c : cases) {
    AutoplayResult r;
    r.level = 5;
    r.outcome = c.outcome;
    r.seconds = c.seconds;
    r.chased = 2;
    r.hid = 1;
    EXPECT_EQ(autoplayLine(r, 3), c.line);
  }
}

TEST_F(PlayerBotTest, AutoplayOutsideALevelSaysSoAndEnds) {
  play.addScene("Empty", "[[object]]\nname = \"Nothing\"\n");
  ASSERT_EQ(play.load("Empty"), "");
  bool quit = false;
  Autoplay::Options o;
  o.quit = [&] { quit = true; };
  Autoplay autoplay(play.engine(), o);
  play.engine().addSubsystem(autoplay);
  play.frames(2);
  play.engine().removeSubsystem(autoplay);
  EXPECT_TRUE(quit);
  EXPECT_NE(autoplay.error().find("'Empty' has no player"), std::string::npos) << autoplay.error();
  autoplay.finish();
  EXPECT_FALSE(autoplay.result()) << "nothing was played";
}

}  // namespace
}  // namespace nl
