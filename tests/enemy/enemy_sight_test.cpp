// What the enemy sees: the blind cone behind it, the layers its eye ray
// passes through, frames on which the ray meets nothing, and the player
// states that make it look away.

#include <cctype>

#include "enemy_world.h"

namespace nl::enemy_test {
namespace {

// Horizontal direction (degrees from the enemy's +Z forward) that puts the
// player at a straight-line angle of `angle` degrees, given the height
// difference between the two positions.
float yawForAngle(float angle, float distance, float dy) {
  const float h = std::sqrt(distance * distance - dy * dy);
  const float c = std::cos(glm::radians(angle)) * distance / h;
  return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

struct SightCase {
  float angle;  ///< Straight-line angle between the enemy's forward and the player (degrees).
  float side;   ///< +1 right of the enemy, -1 left.
  bool ghost;
  bool hidden;
  bool sighted;
};

// Readable case names in test listings.
void PrintTo(const SightCase& c, std::ostream* os) {
  *os << c.angle << " degrees " << (c.side > 0 ? "right" : "left") << (c.ghost ? ", ghost" : "")
      << (c.hidden ? ", hidden" : "") << (c.sighted ? ", seen" : ", unseen");
}

class EnemySight : public EnemyWorld, public ::testing::WithParamInterface<SightCase> {};

TEST_P(EnemySight, BlindConeAndPlayerStates) {
  const SightCase c = GetParam();
  start({0, 10}, enemy(0, 0));
  p->m_GhostMode = c.ghost;
  p->m_IsHidden = c.hidden;
  const float distance = 6;
  const float dy = p->transform().position().y - enemyAt().y;
  putPlayerAt(distance, c.side * yawForAngle(c.angle, distance, dy));
  play.frames(1);
  EXPECT_EQ(e->isAlerted, c.sighted);
  EXPECT_EQ(p->m_IsChased, c.sighted);
  EXPECT_EQ(e->isPursuing, c.sighted);
  if (c.sighted) {
    EXPECT_FLOAT_EQ(agent().speed(), EnemyControl::kChaseSpeed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySight,
    ::testing::Values(SightCase{0, 1, false, false, true}, SightCase{90, -1, false, false, true},
                      SightCase{160, 1, false, false, true}, SightCase{160, -1, false, false, true},
                      SightCase{161.2f, 1, false, false, false},
                      SightCase{161.2f, -1, false, false, false},
                      SightCase{175, 1, false, false, false}, SightCase{0, 1, true, false, false},
                      SightCase{0, 1, false, true, false}));

struct LayerCase {
  const char* layer;
  bool blocks;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.layer << (c.blocks ? " blocks" : " lets through");
}

class EnemySightLayers : public EnemyWorld, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(EnemySightLayers, OnlyOtherLayersBlockTheView) {
  const LayerCase c = GetParam();
  start({0, 8}, enemy(0, 0) + wall("Screen", c.layer, {0, 1.5f, 4}, {3, 3, 0.2f}));
  play.frames(1);
  EXPECT_EQ(e->isAlerted, !c.blocks) << c.layer;
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemySightLayers,
                         ::testing::Values(LayerCase{"DoorLayer", false},
                                           LayerCase{"PlayerLayer", false},
                                           LayerCase{"FloorColidersLayer", false},
                                           LayerCase{"Default", true},
                                           LayerCase{"DoorMainLayer", true}));

/// The enemy at 0 facing +z, the player 8 m ahead, and between them at 4 m
/// one thing the house is dressed with.
struct BetweenCase {
  const char* what;
  std::string toml;
  bool blocks;
};

void PrintTo(const BetweenCase& c, std::ostream* os) {
  *os << c.what << (c.blocks ? " blocks" : " lets through");
}

std::string prefabAt(const char* prefab, float z, float yaw = 0) {
  return std::string("\n[[object]]\nname = \"Thing\"\nprefab = \"") + prefab +
         "\"\nposition = " + vec({0, 0, z}) + "\nrotation = " + vec({0, yaw, 0}) + "\n";
}

std::string triggerBox(const char* layer, float z) {
  return wall("Zone", layer, {0, 1, z}, {2, 2, 2}) + "  isTrigger = true\n";
}

class EnemySightBetween : public EnemyWorld, public ::testing::WithParamInterface<BetweenCase> {};

// Sight stops at solid geometry and at the player's own sight volume only:
// a closed door, locked or not, and the zones a player stands in or walks
// past never hide the player, whatever their layer.
TEST_P(EnemySightBetween, OnlySolidThingsHideThePlayer) {
  const BetweenCase& c = GetParam();
  start({0, 8}, enemy(0, 0) + c.toml);
  play.frames(1);
  EXPECT_EQ(e->isAlerted, !c.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySightBetween,
    ::testing::Values(
        BetweenCase{"closed door", prefabAt("door", 4), false},
        BetweenCase{"closed locked door", prefabAt("locked_door", 4, 180), false},
        BetweenCase{"home zone", prefabAt("home", 4), false},
        BetweenCase{"activate zone", prefabAt("activate_zone", 4), false},
        BetweenCase{"bed zone", prefabAt("bed", 4), false},
        BetweenCase{"trigger on Default", triggerBox("Default", 4), false},
        BetweenCase{"trigger on DoorMainLayer", triggerBox("DoorMainLayer", 4), false},
        BetweenCase{"solid wall", wall("Wall", "Default", {0, 1.5f, 4}, {3, 3, 0.2f}), true}),
    [](const ::testing::TestParamInfo<BetweenCase>& i) {
      std::string name;
      for (const char ch : std::string(i.param.what)) name += std::isalnum(ch) ? ch : '_';
      return name;
    });

// The player standing inside a zone 6 m ahead is seen all the same.
TEST_F(EnemyWorld, PlayerInsideAZoneIsSeen) {
  start({0, 6}, enemy(0, 0) + prefabAt("home", 6));
  play.frames(1);
  EXPECT_TRUE(e->isAlerted);
}

// A player on a table under a 3 m ceiling, the enemy on the floor above and
// nearly over it: the eye ray meets the top of the player's sight volume
// where it pokes up through that floor, which is no sighting.
TEST_F(EnemyWorld, NotSeenThroughTheFloorAbove) {
  start({0, 4}, wall("UpperFloor", "Default", {0, 2.9f, 0}, {8, 0.2f, 8}) +
                    wall("Table", "Default", {0, 0.4f, 1.5f}, {1.2f, 0.8f, 1.2f}) +
                    "\n[[object]]\nname = \"Enemy\"\nprefab = \"enemy\"\nposition = " +
                    vec({0, 3 + kCentre, 1}) + "\n");
  ASSERT_GT(enemyAt().y, 3.5f) << "the enemy stands upstairs";
  putPlayer({0, 0.8f + 0.92f, 1.5f});
  const Vec3 eye = enemyAt() + Vec3(0, 1, 0);
  const std::vector<RaycastHit> hits =
      play.physics().raycastAll(eye, p->transform().position() - enemyAt(), e->sightDistance,
                                e->sightMask(), TriggerMode::Hit);
  ASSERT_FALSE(hits.empty());
  ASSERT_EQ(hits.front().gameObject().name(), "SightTarget") << "the ray meets the volume first";
  ASSERT_GT(hits.front().point.y, 3.0f) << "above the floor between them";
  play.frames(1);
  EXPECT_FALSE(e->isAlerted);
  EXPECT_FALSE(p->m_IsCaught);
}

// Beyond the ray's length nothing is hit: the frame changes nothing, so a
// chase that has lost the player keeps running at the last position, at
// chase speed, even after its window has closed.
TEST_F(EnemyWorld, FrameWithoutRayHitChangesNothing) {
  start({0, 6}, enemy(0, 0));
  e->sightDistance = 8;
  play.frames(1);
  ASSERT_TRUE(e->isAlerted);
  const Vec3 lastSeen = p->transform().position();
  putPlayer({15, lastSeen.y, -18});
  play.seconds(14);
  EXPECT_FALSE(e->isAlerted) << "the window closed";
  EXPECT_FALSE(p->m_IsChased);
  EXPECT_TRUE(e->isPursuing) << "no hit, so no return to the patrol";
  EXPECT_FLOAT_EQ(agent().speed(), EnemyControl::kChaseSpeed);
  EXPECT_LT(glm::distance(Vec2(enemyAt().x, enemyAt().z), Vec2(lastSeen.x, lastSeen.z)), 0.6f)
      << "it went to where it last saw the player and stays there";

  // The first frame with a hit and no sighting ends the chase.
  putPlayerAt(5, 180);
  play.frames(1);
  EXPECT_FALSE(e->isPursuing);
  EXPECT_FLOAT_EQ(agent().speed(), EnemyControl::kWalkSpeed);
}

// While the window is open there is no sighting test, so a player kept in
// sight does not stretch it: it closes 13.5 s after the sighting and the
// next frame's sighting opens a new one.
TEST_F(EnemyWorld, ChaseWindowRenewsOnlyAfterItCloses) {
  start({0, 8}, enemy(0, 0));
  p->m_LevelWon = true;  // no catch to end the run
  play.frames(1);
  ASSERT_TRUE(e->isAlerted);
  const double opened = play.engine().time().time();
  ASSERT_TRUE(play.runUntil([&] { return !e->isAlerted; }, 20));
  EXPECT_NEAR(play.engine().time().time() - opened, EnemyControl::kChaseWindow, 0.05);
  EXPECT_FALSE(p->m_IsChased);
  play.frames(1);
  EXPECT_TRUE(e->isAlerted);
  EXPECT_TRUE(p->m_IsChased);
  EXPECT_EQ(e->catchCount(), 0);
}

}  // namespace
}  // namespace nl::enemy_test
