// The route map: a walker's own ground, with doorways that can be shut.

#include <gtest/gtest.h>

#include "platform/nav/route_map.h"

namespace nl {
namespace {

// Adds an axis-aligned box's faces, wound outwards.
void addBox(NavGeometry& g, const Vec3& centre, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  const int base = static_cast<int>(g.vertices.size() / 3);
  for (int i = 0; i < 8; ++i) {
    const Vec3 v = centre + h * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
  }
  static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : kFaces)
    g.triangles.insert(g.triangles.end(), {base + f[0], base + f[1], base + f[2], base + f[0],
                                           base + f[2], base + f[3]});
}

// Two rooms along x, split by a 1 m thick wall at x = 0 with a doorway of
// `gap` m at z = 0, and a 0.2 m and a 0.5 m step up into two alcoves.
NavGeometry twoRooms(float gap) {
  NavGeometry g;
  addBox(g, {0, -0.5f, 0}, {20, 1, 10});
  const float side = (10 - gap) / 2;
  addBox(g, {0, 1.5f, -(gap / 2 + side / 2)}, {1, 3, side});
  addBox(g, {0, 1.5f, gap / 2 + side / 2}, {1, 3, side});
  addBox(g, {-8, 0.1f, -4}, {2, 0.2f, 2});  // low step: climbed
  addBox(g, {8, 0.25f, -4}, {2, 0.5f, 2});  // high step: not
  return g;
}

NavBuildSettings playerSized() {
  NavBuildSettings s;
  s.cellSize = 0.05f;
  s.cellHeight = 0.05f;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.8f;
  s.agentMaxClimb = 0.3f;
  return s;
}

const Vec3 kWest{-5, 0, 2}, kEast{5, 0, 2};

TEST(RouteMap, ShutDoorwayCutsTheWayAndOpensAgain) {
  RouteMap map;
  const NavVolume doorway{{0, 1, 0}, {0.7f, 1, 0.7f}, 90};
  ASSERT_EQ(map.build(twoRooms(1.0f), playerSized(), {doorway}), "");
  ASSERT_TRUE(map.hasMesh());
  ASSERT_EQ(map.volumeCount(), 1);
  std::optional<RoutePath> open = map.findPath(kWest, kEast);
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->complete);
  EXPECT_GT(open->length(), glm::distance(kWest, kEast));  // round by the doorway
  EXPECT_NEAR(open->points.back().x, kEast.x, 0.1f);

  map.setBlocked(0, true);
  EXPECT_TRUE(map.blocked(0));
  std::optional<RoutePath> shut = map.findPath(kWest, kEast);
  ASSERT_TRUE(shut) << "a path towards the goal, as near as it gets";
  EXPECT_FALSE(shut->complete);
  EXPECT_LT(shut->points.back().x, 0) << "it stops on the near side";
  EXPECT_FALSE(map.reachable(kWest, kEast));
  EXPECT_TRUE(map.reachable(kWest, kWest + Vec3(-3, 0, -2)));

  map.setBlocked(0, false);
  EXPECT_TRUE(map.reachable(kWest, kEast));
}

TEST(RouteMap, TheWalkersBodyDecidesWhatItPasses) {
  struct Case {
    const char* what;
    float gap;
    Vec3 to;
    bool reachable;
  };
  const Case cases[] = {
      {"a metre-wide doorway", 1.0f, kEast, true},
      {"a gap narrower than the capsule", 0.6f, kEast, false},
      {"a step below the capsule's step height", 1.0f, {-8, 0.2f, -4}, true},
      {"a step above it", 1.0f, {8, 0.5f, -4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteMap map;
    ASSERT_EQ(map.build(twoRooms(c.gap), playerSized(), {}), "");
    EXPECT_EQ(map.reachable(kWest, c.to, 0.3f), c.reachable);
  }
}

TEST(RouteMap, RefusesBadInputWithAReason) {
  RouteMap map;
  EXPECT_NE(map.build(NavGeometry{}, playerSized(), {}), "");
  EXPECT_FALSE(map.hasMesh());
  EXPECT_FALSE(map.findPath(kWest, kEast));
  std::vector<NavVolume> tooMany(RouteMap::kMaxVolumes + 1, NavVolume{{0, 1, 0}, {1, 1, 1}, 0});
  const std::string err = map.build(twoRooms(1), playerSized(), tooMany);
  EXPECT_NE(err.find("at most"), std::string::npos) << err;
  EXPECT_FALSE(map.hasMesh());
  // Blocking a volume the map does not have changes nothing.
  ASSERT_EQ(map.build(twoRooms(1), playerSized(), {}), "");
  map.setBlocked(3, true);
  EXPECT_FALSE(map.blocked(3));
  EXPECT_TRUE(map.reachable(kWest, kEast));
}

}  // namespace
}  // namespace nl
