/*
 * Exercises navigation from end to end on one small house built from box colliders. The fixture
 * fills a pending scene, start() hands it to the engine, and the tests then either step the engine
 * and watch agents move or call the navigation object directly. Tests that add a NavMeshSurface
 * before start() expect a mesh right after it, while the others call build() themselves. The last
 * test follows the cache file on disk through reuse, damage and rebuilding, and ends with a build
 * that fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/nav/navmesh_build.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace nl {
namespace {

namespace fs = std::filesystem;
constexpr int kDoorLayer = 10;

// A two-storey house: a wall splits the ground floor, with a door (on the
// door layer) in its gap; stairs of 0.25 m steps lead to an upper floor.
struct NavTest : ::testing::Test {
  // The process id keeps tests running in parallel processes apart; the
  // address keeps fixtures of one process apart.
  fs::path cache =
      fs::temp_directory_path() / ("nl_nav_cache_" + std::to_string(::getpid()) + "_" +
                                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  // Declared before the engine, which is given a pointer to it: members are destroyed in reverse
  // order, so the engine goes first and never outlives what it points to.
  Navigation nav{cache.string()};
  Engine engine;
  // Owns the scene until start() moves it into the engine. The raw pointer below keeps naming the
  // same object, so tests can go on using it while the engine holds that scene.
  std::unique_ptr<Scene> pending;
  Scene* scene = nullptr;

  NavTest() {
    engine.layers().setName(kDoorLayer, "DoorLayer");
    // The service is set before the scene is constructed from these services.
    engine.services().navigation = &nav;
    engine.addSubsystem(nav);
    pending = std::make_unique<Scene>("house", -1, engine.services());
    scene = pending.get();
    // Centred half a metre down with a height of 1, so its top is y = 0 and it spans -10 to 10 in
    // x and z.
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    box("Wall", {0, 1.5f, -2.5f}, {0.2f, 3, 15});  // x = 0 from z = -10 to 5
    // Spans z = 5 to 10 and so fills the gap the wall leaves. Only its layer tells it apart from a
    // wall.
    box("Door", {0, 1.5f, 7.5f}, {0.2f, 3, 5}).setLayer(kDoorLayer);
    box("Upper", {7, 2.4f, -6}, {6, 0.2f, 8});  // top at 2.5, z from -10 to -2
    for (int i = 0; i < 10; ++i) {
      const float h = 0.25f * static_cast<float>(i + 1);
      // Centred at half its height, each step stands on the ground. Step 0 is 0.25 m high around z
      // = 1.8; step 9 is 2.5 m high and spans z = -1.6 to -2, where it meets the edge of the upper
      // floor at the same height.
      box("Step" + std::to_string(i), {6, h / 2, 1.8f - 0.4f * static_cast<float>(i)},
          {2, h, 0.4f});
    }
  }
  ~NavTest() override {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do; a
    // test that never wrote a cache passes here too.
    fs::remove_all(cache, ec);
  }
  GameObject& box(const std::string& name, const Vec3& at, const Vec3& size) {
    GameObject& o = scene->createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  // Leaves pending empty, so it can be called only once per test.
  void start() { engine.scenes().replaceActive(std::move(pending)); }
};

TEST_F(NavTest, AgentWalksAroundTheWallThroughTheDoorAndUpTheStairs) {
  scene->createObject("Surface").addComponent<NavMeshSurface>();
  GameObject& enemy = scene->createObject("Enemy");
  enemy.transform().setPosition({-5, 0, -5});
  NavMeshAgent& agent = enemy.addComponent<NavMeshAgent>();
  agent.setStoppingDistance(1.5f);
  start();
  ASSERT_TRUE(nav.hasMesh());
  ASSERT_TRUE(agent.isOnNavMesh());

  const Vec3 goal(7, 2.5f, -8);
  ASSERT_TRUE(agent.setDestination(goal));
  bool crossedTheWall = false;
  // 1200 steps of 0.02 s give the agent 24 seconds for the whole way.
  for (int i = 0; i < 1200; ++i) {
    engine.step(0.02f);
    const Vec3 p = enemy.transform().position();
    // The wall is 0.1 m to each side of x = 0. The tested band is 0.3 m wide, so an agent crossing
    // it slower than 15 m/s is seen in at least one step.
    if (std::abs(p.x) < 0.15f && p.z < 5) crossedTheWall = true;
  }
  const Vec3 p = enemy.transform().position();
  EXPECT_FALSE(crossedTheWall);
  EXPECT_NEAR(p.y, 2.5f, 0.15f) << "on the upper floor";
  // Measured on the ground plane only, as the height has its own check above.
  const float d = glm::distance(Vec2(p.x, p.z), Vec2(goal.x, goal.z));
  EXPECT_GT(d, 1.5f - 0.3f);
  EXPECT_LT(d, 1.5f + 0.1f) << "stops at its stopping distance";
  EXPECT_LT(glm::length(agent.velocity()), 0.05f);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_LE(agent.remainingDistance(), 1.5f);
  EXPECT_NEAR(glm::distance(agent.destination(), goal), 0.0f, 0.2f);
}

// Root-motion actors steer by setting the velocity each frame: the agent must
// move by exactly that, whatever the crowd would have done with its path.
TEST_F(NavTest, SetVelocityMovesByThatVelocityAlone) {
  scene->createObject("Surface").addComponent<NavMeshSurface>();
  GameObject& a = scene->createObject("A");
  a.transform().setPosition({-5, 0, -5});
  auto& agent = a.addComponent<NavMeshAgent>();
  start();
  ASSERT_TRUE(agent.setDestination({-9, 0, -5}));
  engine.step(0.02f);
  const Vec3 from = a.transform().position();
  // 50 steps of 0.02 s make one second, and the velocity is set again before each. The 1.2 m
  // covered stays well short of the destination 4 m away, so arrival cannot cut the motion short.
  for (int i = 0; i < 50; ++i) {
    agent.setVelocity({-1.2f, 0, 0});
    engine.step(0.02f);
  }
  EXPECT_NEAR(a.transform().position().x - from.x, -1.2f, 0.05f) << "one second at 1.2 m/s";
}

TEST_F(NavTest, AgentTurnsToItsMotionOnlyWhenAllowedAndKeepsSpeed) {
  scene->createObject("Surface").addComponent<NavMeshSurface>();
  GameObject& a = scene->createObject("A");
  a.transform().setPosition({-5, 0, -5});
  auto& turning = a.addComponent<NavMeshAgent>();
  GameObject& b = scene->createObject("B");
  b.transform().setPosition({-5, 0, 5});
  auto& fixed = b.addComponent<NavMeshAgent>();
  fixed.setUpdateRotation(false);
  start();
  ASSERT_TRUE(turning.setDestination({-9, 0, -5}));  // straight along -X
  ASSERT_TRUE(fixed.setDestination({-9, 0, 5}));
  float topSpeed = 0;
  for (int i = 0; i < 40; ++i) {
    engine.step(0.02f);
    // Keeps the highest speed seen over 0.8 s, so a slow start does not count against the agent,
    // but overshooting its set speed does.
    topSpeed = std::max(topSpeed, glm::length(turning.velocity()));
  }
  EXPECT_NEAR(topSpeed, turning.speed(), 0.2f);
  // A forward x below -0.9 means facing within about 26 degrees of -X.
  EXPECT_LT(a.transform().forward().x, -0.9f);
  EXPECT_NEAR(b.transform().forward().z, 1.0f, 1e-4f);
  EXPECT_LT(b.transform().position().x, -5.5f) << "moved without turning";
}

TEST_F(NavTest, NearestPointQuery) {
  start();
  ASSERT_EQ(nav.build(*engine.scenes().activeScene()), "");
  struct Case {
    Vec3 point;
    float maxDistance;
    int areaMask;
    bool found;
    float y;
  };
  // The mask is a set of area bits: -1 allows them all, 1 only the first, 0 none. The point at y =
  // 3.2 is 0.7 m above the upper floor, within its limit of 1; the one at y = 6 is 6 m above the
  // ground with a limit of 2.
  const Case cases[] = {
      {{-5, 1, -5}, 2, -1, true, 0},       // above the ground floor
      {{7, 3.2f, -8}, 1, -1, true, 2.5f},  // above the upper floor
      {{7, 3.2f, -8}, 1, 1, true, 2.5f},   // walkable area only
      {{7, 3.2f, -8}, 1, 0, false, 0},     // no area allowed
      {{-5, 6, -5}, 2, -1, false, 0},      // too far above
      {{40, 0, 40}, 5, -1, false, 0},      // outside the house
  };
  for (const Case& c : cases) {
    auto p = nav.samplePosition(c.point, c.maxDistance, c.areaMask);
    ASSERT_EQ(p.has_value(), c.found) << c.point.x << "," << c.point.y << "," << c.point.z;
    if (!p) continue;
    EXPECT_NEAR(p->y, c.y, 0.15f);
    // Each point that is found lies straight above the mesh, so the nearest point must differ in
    // height alone.
    EXPECT_NEAR(p->x, c.point.x, 0.05f);
    EXPECT_NEAR(p->z, c.point.z, 0.05f);
  }
}

TEST_F(NavTest, GeometryLeavesOutDoorsTriggersAndMovingBodies) {
  const size_t all = nav.collectGeometry(*scene).triangles.size();
  EXPECT_EQ(all, (1 + 1 + 1 + 10) * 36u) << "12 triangles of 3 indices per box, door left out";
  box("Zone", {3, 1, 3}, {1, 1, 1}).getComponent<BoxCollider>()->isTrigger = true;
  box("Crate", {3, 1, -3}, {1, 1, 1}).addComponent<Rigidbody>();
  box("Lift", {-3, 1, 3}, {1, 1, 1}).addComponent<Rigidbody>().setKinematic(true);
  scene->createObject("Hidden").setActive(false);
  box("HiddenBox", {-3, 1, -3}, {1, 1, 1}).setActive(false);
  EXPECT_EQ(nav.collectGeometry(*scene).triangles.size(), all + 36u) << "only the kinematic lift";
}

TEST_F(NavTest, CacheIsUsedRebuiltWhenDamagedAndFailuresAreReported) {
  start();
  Scene& s = *engine.scenes().activeScene();
  ASSERT_EQ(nav.build(s), "");
  EXPECT_FALSE(nav.lastBuildFromCache());
  ASSERT_EQ(nav.build(s), "");
  EXPECT_TRUE(nav.lastBuildFromCache());

  ASSERT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
  const fs::path file = fs::directory_iterator(cache)->path();
  // The same key that build() works out for this scene, so the forged file below passes as
  // belonging to it and gets as far as Detour.
  const std::uint64_t key = detail::navInputHash(nav.collectGeometry(s), nav.settings());
  // Each damage is refused with one log line, the file replaced by a fresh build.
  // Detour trusts the counts in its data, so none of these may reach it unchecked.
  struct Damage {
    const char* says;
    std::function<void()> apply;
  } const damages[] = {
      {"cut short", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
      {"checksum does not match",
       [&] {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         const std::uint32_t huge = 0x7fffffff;  // a count inside Detour's header
         // Opening with both in and out keeps the old contents, so just four bytes from byte 76
         // change and the length stays right. Only the checksum can notice.
         f.seekp(52 + 24);
         f.write(reinterpret_cast<const char*>(&huge), sizeof huge);
       }},
      {"Detour refused the data",
       [&] {  // well-formed for us, but not Detour's data: its buffer must be freed
         ASSERT_EQ(detail::writeNavCache(file.string(), key, std::vector<unsigned char>(256, 7)),
                   "");
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.says);
    d.apply();
    std::vector<std::string> lines;
    {
      // Listens in its own scope, so that the lines counted below come from this one build and not
      // from the later one.
      log::Listener listen([&](log::Level, std::string_view l) { lines.emplace_back(l); });
      ASSERT_EQ(nav.build(s), "");
    }
    EXPECT_FALSE(nav.lastBuildFromCache());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(d.says), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("deleted it"), std::string::npos) << lines[0];
    // Also leaves a good file at the same path, which the next damage needs to start from.
    ASSERT_EQ(nav.build(s), "");
    EXPECT_TRUE(nav.lastBuildFromCache()) << "the rebuilt mesh was cached again";
  }

  // Moving the upper floor changes the key.
  s.find("Upper")->transform().setPosition({7, 2.6f, -6});
  ASSERT_EQ(nav.build(s), "");
  EXPECT_FALSE(nav.lastBuildFromCache());

  Scene empty("empty", -1, engine.services());
  // The previous build succeeded, so the checks below show that a failed build also drops the mesh
  // that was loaded.
  const std::string error = nav.build(empty);
  EXPECT_NE(error.find("scene 'empty'"), std::string::npos) << error;
  EXPECT_NE(error.find("no static geometry"), std::string::npos) << error;
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 5));
}

}  // namespace
}  // namespace nl
