// The showcase components: target stepping, style switching and the
// controller's refusal of an unknown mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "samples/camera_logic.h"
#include "samples/demo_scene_control.h"
#include "samples/simple_character_control.h"

namespace nl {
namespace {

// The raw scene pointer is taken before ownership passes to the engine, and it stays valid as long
// as that scene is the active one.
struct Showcase : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  Showcase() {
    auto s = std::make_unique<Scene>("showcase", -1, engine.services());
    scene = s.get();
    engine.scenes().replaceActive(std::move(s));
  }
};

// The targets stand at x = 0, 20 and 40. Stepping back from the first wraps to index 2, and two
// steps forward go through 0 to 1, which is why the orbit is measured around x = 20.
TEST_F(Showcase, CameraLogicStepsBothWaysAndOrbitsTheCurrentTarget) {
  std::vector<Transform*> ts;
  for (int i = 0; i < 3; ++i) {
    GameObject& t = scene->createObject("T" + std::to_string(i));
    t.transform().setPosition({static_cast<float>(20 * i), 0, 0});
    ts.push_back(&t.transform());
  }
  auto& cam = scene->createObject("Camera").addComponent<CameraLogic>();
  cam.m_targets = ts;
  cam.PreviousTarget();
  EXPECT_EQ(cam.m_currentIndex, 2);
  cam.NextTarget();
  cam.NextTarget();
  EXPECT_EQ(cam.m_currentIndex, 1);
  // Thirty steps of 1/30 s make one second, so the angle gained equals the orbit speed, in units
  // per second.
  for (int i = 0; i < 30; ++i) engine.step(1.0f / 30);
  const Vec3 p = cam.transform().position();
  EXPECT_NEAR(glm::length(Vec2(p.x - 20, p.z)), cam.m_distance, 1e-3f);
  EXPECT_NEAR(p.y, cam.m_height, 1e-4f);
  EXPECT_NEAR(cam.m_angle, cam.m_orbitSpeed, 1e-3f) << "one second of orbit";
}

TEST_F(Showcase, StyleButtonsShowOneModelAtATime) {
  std::vector<GameObject*> styles;
  for (int i = 0; i < 4; ++i) styles.push_back(&scene->createObject("S" + std::to_string(i)));
  auto& c = scene->createObject("Control").addComponent<demo_scene_control>();
  c.styles = styles;
  engine.step(0.02f);
  // One digit per model in order, so a single comparison shows both which model is on and that the
  // others are off.
  auto shown = [&] {
    std::string s;
    for (GameObject* o : styles) s += o->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "1000");
  c.Style3();
  EXPECT_EQ(shown(), "0010");
  // From the third model the first call reaches the fourth and the second wraps to the first;
  // PreviousStyle then wraps the other way.
  c.NextStyle();
  c.NextStyle();
  EXPECT_EQ(shown(), "1000") << "wraps past the fourth";
  c.PreviousStyle();
  EXPECT_EQ(shown(), "0001");
}

TEST_F(Showcase, AnUnknownControlModeIsLoggedAndMovesNothing) {
  std::vector<std::string> lines;
  // The listener writes into lines, which is declared first and therefore outlives it.
  log::Listener listener([&](log::Level, std::string_view line) { lines.emplace_back(line); });
  GameObject& o = scene->createObject("Character");
  auto& ctl = o.addComponent<SimpleCharacterControl>();
  ctl.m_controlMode = 7;
  engine.step(0.02f);
  // One step must give exactly one message.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unsupported state"), 1);
  EXPECT_EQ(o.transform().position(), Vec3(0));
}

}  // namespace
}  // namespace nl
