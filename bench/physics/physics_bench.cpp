// One game frame of the physics and navigation services in a house of 500
// boxes: a physics step, four ray casts, one capsule move and one agent on
// the crowd. Target: under 100 µs per frame in the release build. The bare
// Bullet step of the same world runs beside it for comparison.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nl {
namespace {

constexpr int kBoxes = 500;

// The player's per-frame work: four rays (the look ray and its probes, the
// enemy's sight) and a capsule move every physics step.
class Prober : public Component {
 public:
  int hits = 0;
  void update() override {
    PhysicsWorld& w = *services().physics;
    const Vec3 eye = transform().position() + Vec3(0, 0.6f, 0);
    const Vec3 fwd = transform().forward();
    hits += w.raycast(eye, fwd, 2.8f, {}, TriggerMode::Ignore).has_value();
    hits += w.raycast(eye, fwd, 2.5f, LayerMask::only(8)).has_value();
    hits += w.raycast(eye, fwd, 2.5f).has_value();
    hits += w.raycast(eye, Vec3(1, 0, 0), 30.0f).has_value();
  }
  void fixedUpdate() override {
    auto* cc = gameObject().getComponent<CharacterController>();
    // Walk in a slow circle so the capsule keeps meeting walls.
    angle_ += 0.02f;
    const Vec3 dir(std::cos(angle_), 0, std::sin(angle_));
    cc->move((dir * 4.2f + Vec3(0, -10, 0)) * Time::kFixedStep);
  }

 private:
  float angle_ = 0;
};

// Walks between two far corners of the house.
class Patrol : public Component {
 public:
  void update() override {
    auto* agent = gameObject().getComponent<NavMeshAgent>();
    if (!agent->pathPending() && agent->remainingDistance() < 0.6f) {
      there_ = !there_;
      agent->setDestination(there_ ? Vec3(13, 0, 13) : Vec3(-13, 0, -13));
    }
  }

 private:
  bool there_ = false;
};

struct House {
  PhysicsWorld world;
  Navigation nav;
  Engine engine;
  GameObject* player = nullptr;

  House() {
    log::setConsole(false);
    engine.services().physics = &world;
    engine.services().navigation = &nav;
    engine.addSubsystem(world);
    engine.addSubsystem(nav);
    auto s = std::make_unique<Scene>("bench", -1, engine.services());
    Scene& scene = *s;
    auto box = [&](const Vec3& at, const Vec3& size) -> GameObject& {
      GameObject& o = scene.createObject("Box");
      o.transform().setPosition(at);
      o.addComponent<BoxCollider>().size = size;
      return o;
    };
    box({0, -0.5f, 0}, {30, 1, 30});
    // A 7 x 7 grid of rooms, 4 m wide, walls of 2 m segments with gaps for doors.
    int made = 1;
    for (int i = 0; made < kBoxes - 5; ++i) {
      const int line = i % 16, seg = (i / 16) % 14, layer = i / (16 * 14);
      if (seg % 2 == 1) continue;  // every other segment is a doorway
      const float c = -14.0f + 4.0f * static_cast<float>(line % 8);
      const float t = -14.0f + 2.0f * static_cast<float>(seg) + 1.0f;
      const float y = 1.5f + 3.0f * static_cast<float>(layer);
      if (line < 8)
        box({c, y, t}, {0.2f, 3, 2});
      else
        box({t, y, c}, {2, 3, 0.2f});
      ++made;
    }
    for (int i = 0; i < 5; ++i)  // loose crates, asleep once settled
      box({-11.0f + 5.0f * static_cast<float>(i), 0.25f, -11}, {0.5f, 0.5f, 0.5f})
          .addComponent<Rigidbody>();

    GameObject& p = scene.createObject("Player");
    p.transform().setPosition({-12, 1.02f, -12});
    p.addComponent<CharacterController>();
    p.addComponent<Prober>();
    player = &p;
    GameObject& e = scene.createObject("Enemy");
    e.transform().setPosition({-13, 0, -13});
    e.addComponent<NavMeshAgent>();
    e.addComponent<Patrol>();
    engine.scenes().replaceActive(std::move(s));
    if (const std::string err = nav.build(*engine.scenes().activeScene()); !err.empty())
      log::error("bench: {}", err);
    for (int i = 0; i < 100; ++i) engine.step(Time::kFixedStep);  // settle the crates
  }
};

void BM_Frame(benchmark::State& state) {
  House h;
  for (auto _ : state) h.engine.step(Time::kFixedStep);
  state.counters["colliders"] = h.world.colliderCount();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  House h;
  for (auto _ : state) h.world.stepBulletOnly(Time::kFixedStep);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

void BM_FourRays(benchmark::State& state) {
  House h;
  auto* prober = h.player->getComponent<Prober>();
  for (auto _ : state) prober->update();
  benchmark::DoNotOptimize(prober->hits);
}
BENCHMARK(BM_FourRays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nl

BENCHMARK_MAIN();
