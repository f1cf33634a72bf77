// The prop and camera components on a bare engine: the sway's legs, spin,
// pulse, the drift of Random_movement and the follow camera's figures.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemy/animation_script.h"
#include "enemy/camera_follow.h"
#include "enemy/random_movement.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace nl {
namespace {

// Steps an engine by hand with a fixed seed, an input subsystem and one empty scene, so that
// component results can be worked out frame by frame. Tests create objects in `scene`, set the
// component's fields and then call frames() or tap(). `input` reads the engine's clock, so it must
// be declared after `engine`.
struct PropWorld : ::testing::Test {
  Engine engine{7};
  Input input{&engine.time()};
  // Does not own the scene: the engine's scene manager does, and the pointer is good only until
  // another scene replaces this one.
  Scene* scene = nullptr;

  PropWorld() {
    engine.services().input = &input;
    engine.addSubsystem(input);
    auto s = std::make_unique<Scene>("props", -1, engine.services());
    // The raw pointer is taken before the move, which leaves `s` empty.
    scene = s.get();
    engine.scenes().replaceActive(std::move(s));
  }
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }
  // Sends a press, one step, a release and another step, so a tap costs two frames and the next
  // tap is seen as a new press.
  void tap(std::string_view key, float dt) {
    input.onKey(key, true);
    engine.step(dt);
    input.onKey(key, false);
    engine.step(dt);
  }
};

TEST_F(PropWorld, SwayRunsAHalfLegThenSwingsBetweenOnePeriodEitherSide) {
  // 16 frames a second (exact in binary), period 1 s, 0.1 m a frame.
  constexpr float kDt = 1.0f / 16.0f;
  constexpr float kStep = 0.1f;
  GameObject& o = scene->createObject("Orb");
  o.transform().setEulerAngles({0, 90, 0});  // own forward is world +X
  auto& a = o.addComponent<AnimationScript>();
  // Both flags are needed: swayEnabled picks the effect and effectsEnabled is the master switch.
  a.effectsEnabled = a.swayEnabled = true;
  a.swayStep = kStep;
  a.swayPeriod = 1;

  // Offsets from the start, in steps, after each whole second.
  const std::vector<float> expected = {16, 0, -16, 0, 16, 0, -16, 0};
  for (std::size_t s = 0; s < expected.size(); ++s) {
    frames(16, kDt);
    const Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, expected[s] * kStep, 1e-3f) << "after " << s + 1 << " s";
    EXPECT_NEAR(p.z, 0, 1e-4f);
  }
}

TEST_F(PropWorld, SpinPulseAndTheMasterSwitch) {
  constexpr float kDt = 1.0f / 16.0f;
  GameObject& spinner = scene->createObject("Spinner");
  auto& s = spinner.addComponent<AnimationScript>();
  s.effectsEnabled = s.spinEnabled = true;
  s.spinAxis = {0, 90, 0};
  // The rate is axis times speed: 90 * 0.5 = 45 degrees a second about y.
  s.spinSpeed = 0.5f;

  GameObject& pulser = scene->createObject("Pulser");
  auto& p = pulser.addComponent<AnimationScript>();
  p.effectsEnabled = p.pulseEnabled = true;
  p.pulseScaleA = Vec3(1);
  p.pulseScaleB = Vec3(3);
  p.pulseSpeed = 4;  // a quarter of the remaining way per frame
  p.pulsePeriod = 0.5f;

  GameObject& off = scene->createObject("Off");
  auto& f = off.addComponent<AnimationScript>();
  // The values below would visibly turn, move and scale the object after a single frame, so an
  // unchanged transform shows that the master switch holds back all three effects.
  f.spinEnabled = f.swayEnabled = f.pulseEnabled = true;  // but not effectsEnabled
  f.spinAxis = {0, 90, 0};
  f.spinSpeed = 1;
  f.swayStep = 1;
  f.swayPeriod = 1;
  f.pulseScaleB = Vec3(5);
  f.pulseSpeed = 1;
  f.pulsePeriod = 1;

  frames(1, kDt);
  // One frame covers 4 / 16 = 0.25 of the way from 1 to 3, which gives 1.5.
  EXPECT_NEAR(pulser.transform().localScale().x, 1.5f, 1e-5f);
  frames(7, kDt);  // half a second: the goal turns to A
  EXPECT_FALSE(p.pulseTowardsB);
  EXPECT_FLOAT_EQ(p.pulseTimer, 0);
  const float peak = pulser.transform().localScale().x;
  // After eight frames toward B the scale is 3 - 2 * 0.75^8, about 2.80. Had the goal turned
  // before the eighth frame's move, it would be about 2.30, so the scale must move first and the
  // goal turn afterwards.
  EXPECT_GT(peak, 2.7f);
  frames(1, kDt);
  // The ninth frame is the first toward A: a quarter of the way from about 2.80 to 1 gives about
  // 2.35.
  EXPECT_NEAR(pulser.transform().localScale().x, peak + (1 - peak) * 0.25f, 1e-5f);

  frames(8, kDt);  // 17 frames in all: 45 deg/s for 17/16 s
  EXPECT_NEAR(spinner.transform().eulerAngles().y, 45.0f * 17 / 16, 1e-3f);

  EXPECT_EQ(off.transform().position(), Vec3(0));
  EXPECT_EQ(off.transform().localScale(), Vec3(1));
  EXPECT_NEAR(off.transform().eulerAngles().y, 0, 1e-4f);
}

TEST_F(PropWorld, RandomMovementCoversTwoAndAHalfMetresASecondInItsOwnPlane) {
  // A tilted object: its own horizontal plane is not the world's.
  GameObject& o = scene->createObject("Drifter");
  o.transform().setEulerAngles({30, 0, 20});
  auto& m = o.addComponent<Random_movement>();
  // A frame of exactly one fixed step runs one physics step, and by its end the direction has been
  // drawn.
  frames(1, Time::kFixedStep);
  EXPECT_NEAR(glm::length(m.direction), 1, 1e-5f);
  // The direction is held in the object's own axes, so y is 0 here even though the object is
  // tilted.
  EXPECT_NEAR(m.direction.y, 0, 1e-6f);

  const Vec3 from = o.transform().position();
  frames(50, Time::kFixedStep);  // 50 physics steps: one second
  const Vec3 moved = o.transform().position() - from;
  // The net distance is measured, not the path length, so the full 2.5 m also shows that the
  // heading stayed the same for the whole second.
  EXPECT_NEAR(glm::length(moved), 2.5f, 1e-3f);
  EXPECT_NEAR(glm::dot(moved, o.transform().up()), 0, 1e-3f) << "stays in its own plane";

  // Several objects head different ways.
  GameObject& other = scene->createObject("Other");
  auto& n = other.addComponent<Random_movement>();
  // The new object needs a frame of its own before its direction can be compared.
  frames(1, Time::kFixedStep);
  EXPECT_GT(glm::length(n.direction - m.direction), 1e-3f);
}

TEST_F(PropWorld, SpaceCyclesTheTargetsInOrderAndWraps) {
  std::vector<GameObject*> ts;
  for (int i = 0; i < 3; ++i) {
    GameObject& t = scene->createObject("T" + std::to_string(i));
    t.transform().setPosition({static_cast<float>(10 * i), 0, 0});
    ts.push_back(&t);
  }
  GameObject& cam = scene->createObject("Camera");
  auto& f = cam.addComponent<CameraFollow>();
  f.targets = ts;
  constexpr float kDt = 1.0f / 60.0f;
  frames(1, kDt);
  ASSERT_EQ(f.target, &ts[0]->transform());
  // The third tap wraps from index 2 to 0. Although a tap spans two frames, the index moves by
  // one, so holding or releasing the key must not advance it.
  for (int expected : {1, 2, 0, 1}) {
    tap("space", kDt);
    EXPECT_EQ(f.targetIndex, expected);
    EXPECT_EQ(f.target, &ts[static_cast<std::size_t>(expected)]->transform());
  }
}

TEST_F(PropWorld, FollowCameraEasesYawAndHeightBehindTheTarget) {
  struct Case {
    float cameraYaw, targetYaw, damping, expectedYaw;
  };
  // Damping 3 over 0.1 s moves 30 % of the way, the short way round; a
  // large damping clamps to the whole way.
  const std::vector<Case> cases = {
      {0, 90, 3, 27}, {10, 350, 3, 4}, {350, 10, 3, 356}, {0, 270, 3, 333}, {20, 200, 100, 200},
  };
  for (const Case& c : cases) {
    // A fresh scene per case starts the camera from its own yaw and height, with nothing eased
    // over from the case before. Objects go into `sc`, since the fixture's scene is no longer the
    // active one.
    auto s = std::make_unique<Scene>("follow", -1, engine.services());
    Scene& sc = *s;
    engine.scenes().replaceActive(std::move(s));
    GameObject& t = sc.createObject("Target");
    t.transform().setPosition({1, 2, 3});
    t.transform().setEulerAngles({0, c.targetYaw, 0});
    GameObject& cam = sc.createObject("Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.transform().setEulerAngles({0, c.cameraYaw, 0});
    auto& f = cam.addComponent<CameraFollow>();
    f.targets = {&t};
    f.rotationDamping = c.damping;
    frames(1, 0.1f);

    // Height: 0 + (2 + 5 - 0) * (2 * 0.1).
    const Vec3 p = cam.transform().position();
    EXPECT_NEAR(p.y, 1.4f, 1e-4f) << c.cameraYaw << " -> " << c.targetYaw;
    // Points from the camera to the target. Its horizontal heading is therefore the eased yaw,
    // whatever pitch the camera has.
    const Vec3 back = Vec3(1, 2, 3) - p;
    // The arguments are x then z because yaw 0 faces +Z and grows toward +X.
    const float yaw = glm::degrees(std::atan2(back.x, back.z));
    // atan2 gives -180 to 180 while the table uses 0 to 360. For an expected 356 the yaw reads -4,
    // and -4 - 356 + 720 = 360, which fmod brings to 0.
    EXPECT_NEAR(std::fmod(yaw - c.expectedYaw + 720.0f, 360.0f), 0, 1e-2f)
        << c.cameraYaw << " -> " << c.targetYaw;
    EXPECT_NEAR(glm::length(Vec2(back.x, back.z)), 10, 1e-3f) << "distance behind, horizontally";
    // This uses the full direction with height: the camera at y = 1.4 has to look slightly up to
    // the target at y = 2.
    const Vec3 look = glm::normalize(Vec3(1, 2, 3) - p);
    EXPECT_NEAR(glm::dot(cam.transform().forward(), look), 1, 1e-4f) << "looks at the target";
  }
}

}  // namespace
}  // namespace nl
