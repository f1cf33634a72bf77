/*
 * Gives the animation tests a running engine with one empty scene, and turns a controller name and
 * a list of paths into an animated actor. SetUp registers the assets before rig() loads a
 * controller from them, and run() then steps the engine so that the animation system moves the
 * bones. The angle helpers read the resulting pose in signed degrees.
 */
#pragma once
// An engine with the animation system, a scene, and the shipped controllers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/controller_loader.h"
#include "platform/core/engine.h"

namespace nl::testing {

// The environment variable wins over the directory fixed at build time.
inline std::string contentDir() {
  const char* d = std::getenv("NL_CONTENT_DIR");
  return d ? d : NL_SOURCE_CONTENT_DIR;
}

struct AnimFixture : ::testing::Test {
  Engine engine;
  AnimationSystem animation{engine.scenes()};
  Scene* scene = nullptr;

  void SetUp() override {
    registerAnimationAssets(engine.assets(), contentDir());
    engine.addSubsystem(animation);
    auto s = std::make_unique<Scene>("test", -1, engine.services());
    // The raw pointer is taken before the move; from then on the engine's scenes own the scene.
    scene = s.get();
    engine.scenes().replaceActive(std::move(s));
  }
  // The animation system is destroyed before the engine, being declared after it, so the engine
  // must drop it first.
  void TearDown() override { engine.removeSubsystem(animation); }

  std::shared_ptr<AnimatorController> controller(std::string_view name) {
    AssetResult r = engine.assets().load("animator", name);
    EXPECT_TRUE(r.asset) << r.error;
    return std::dynamic_pointer_cast<AnimatorController>(r.asset);
  }
  /// An object with children at the given paths (parents first) and an animator.
  Animator& rig(std::string_view controllerName, std::initializer_list<const char*> paths) {
    GameObject& root = scene->createObject("Actor");
    for (const char* p : paths) {
      // "Hips/Spine/ArmR" becomes a child "ArmR" of the object found at "Hips/Spine".
      const std::string path(p);
      const auto slash = path.rfind('/');
      Transform* parent = slash == std::string::npos ? &root.transform()
                                                     : root.transform().find(path.substr(0, slash));
      scene->createObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    }
    auto& a = root.addComponent<Animator>();
    a.setController(controller(controllerName));
    return a;
  }
  void run(float seconds, float dt = 0.02f) {
    // The small margin absorbs rounding in the summed time, so 0.5 s is 25 steps and not 26.
    for (float t = 0; t < seconds - 1e-4f; t += dt) engine.step(dt);
  }
};

// Maps 350 to -10, so small turns either way compare around zero.
inline float yawOf(const Transform& t) {
  float y = t.localEulerAngles().y;
  return y > 180 ? y - 360 : y;
}
inline float pitchOf(const Transform& t) {
  float x = t.localEulerAngles().x;
  return x > 180 ? x - 360 : x;
}

}  // namespace nl::testing
