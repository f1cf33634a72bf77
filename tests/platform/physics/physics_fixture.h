#pragma once
// A world, an engine and an empty scene, with helpers that build objects
// from code the way a loaded scene would have them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nl::testing {

/// Writes "enter A" / "exit A" (A = the other collider's object) to a list.
class TriggerLog : public Component {
 public:
  explicit TriggerLog(std::vector<std::string>& out) : out_(&out) {}
  void onTriggerEnter(Collider& other) override {
    out_->push_back(gameObject().name() + " enter " + other.gameObject().name());
  }
  void onTriggerExit(Collider& other) override {
    out_->push_back(gameObject().name() + " exit " + other.gameObject().name());
  }

 private:
  std::vector<std::string>* out_;
};

struct PhysicsFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the engine, which calls into it as it closes
  PhysicsWorld world;            // outlives the engine, whose scenes unregister from it
  Engine engine;
  Scene* scene = nullptr;

  PhysicsFixture() {
    engine.services().physics = &world;
    engine.addSubsystem(world);
    auto s = std::make_unique<Scene>("t", -1, engine.services());
    scene = s.get();
    engine.scenes().replaceActive(std::move(s));
  }

  GameObject& box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0,
                  bool trigger = false) {
    GameObject& o = scene->createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(pos);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    c.refresh();
    return o;
  }
  GameObject& ball(const std::string& name, const Vec3& pos, float radius = 0.25f) {
    GameObject& o = scene->createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<SphereCollider>().radius = radius;
    o.getComponent<SphereCollider>()->refresh();
    o.addComponent<Rigidbody>();
    return o;
  }
  /// A flat floor whose top is at y = 0.
  GameObject& floor() { return box("Floor", {0, -0.5f, 0}, {60, 1, 60}); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(Time::kFixedStep);
  }
};

}  // namespace nl::testing
