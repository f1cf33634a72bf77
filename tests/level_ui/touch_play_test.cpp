// Level 1 played on a phone-sized screen through SDL finger events only, as
// a phone delivers them: pushed into SDL's queue, pumped by the window's
// event pump and handed to the input service by the game's own mapping. The
// player is never placed or turned by the test: it walks with the on-screen
// stick, looks with swipes, takes, throws, opens a door and pauses by tapping
// the HUD, and the test reads what a player would see.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "level_ui/ui_controller.h"
#include "platform/app/window_input.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/swipe_pad.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/render/event_pump.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

constexpr Vec2 kPhone{2400, 1080};
constexpr float kDpi = 400;
constexpr SDL_TouchID kScreen = 42;
// Finger ids as a touch screen hands them out: large and arbitrary.
constexpr SDL_FingerID kThumbLeft = 1001, kThumbRight = 2002, kIndex = 3003;

Playthrough::Options phone() {
  Playthrough::Options o;
  o.window = kPhone;
  return o;
}

float degrees(float radians) {
  return radians * 57.29578f;
}
// Signed difference a - b of two headings, in (-180, 180].
float headingError(float a, float b) {
  float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
  return d == -180.0f ? 180.0f : d;
}

struct TouchPlay : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play{phone()};
  EventPump pump;
  FirstPersonController* p = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    play.ui().setDpi(kDpi);
    RunValues::controlType = 0;
    ASSERT_EQ(play.load("1"), "");
    p = play.player();
    ASSERT_NE(p, nullptr);
    // The enemy would open doors and catch; this is about the controls.
    play.find("Enemy")->setActive(false);
    // The chosen control set is shown 2.2 s after the start.
    run(2.5f);
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // --- the screen -----------------------------------------------------------
  void finger(Uint32 type, SDL_FingerID id, Vec2 px) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = kScreen;
    e.tfinger.fingerId = id;
    e.tfinger.x = px.x / kPhone.x;
    e.tfinger.y = px.y / kPhone.y;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void down(SDL_FingerID id, Vec2 px) { finger(SDL_FINGERDOWN, id, px); }
  void move(SDL_FingerID id, Vec2 px) { finger(SDL_FINGERMOTION, id, px); }
  void up(SDL_FingerID id, Vec2 px) { finger(SDL_FINGERUP, id, px); }
  void loseFocus() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  /// One frame: what is queued goes through the pump and the game's mapping.
  void frame() {
    pump.poll([&](WindowEvent& ev) { feedInput(play.input(), ev, kPhone); });
    play.frames(1);
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += play.frameTime()) frame();
  }

  Vec2 centreOf(std::string_view path) {
    GameObject* o = play.find(path);
    EXPECT_NE(o, nullptr) << path << " is not shown";
    return o ? play.ui().rectOf(*o).center() : Vec2(-1);
  }
  void tap(std::string_view path, SDL_FingerID id = kIndex) {
    const Vec2 at = centreOf(path);
    down(id, at);
    frame();
    up(id, at);
    frame();
  }
  /// A free spot of the swipe pad: right of the middle, above the buttons.
  Vec2 swipeSpot() const { return {kPhone.x * 0.62f, kPhone.y * 0.3f}; }
  /// One swipe of `delta` px with the right thumb, in a few moves.
  void swipe(Vec2 delta) {
    const Vec2 from = swipeSpot();
    down(kThumbRight, from);
    frame();
    constexpr int kMoves = 4;
    for (int i = 1; i <= kMoves; ++i) {
      move(kThumbRight, from + delta * (static_cast<float>(i) / kMoves));
      frame();
    }
    up(kThumbRight, from + delta);
    frame();
  }

  // --- what the player sees -------------------------------------------------
  Vec3 position() const { return p->transform().position(); }
  Vec3 eye() const { return p->m_PlayerCamera->transform().position(); }
  float yaw() const {
    const Vec3 f = p->transform().forward();
    return degrees(std::atan2(f.x, f.z));
  }
  float pitch() const {
    const Vec3 f = p->m_PlayerCamera->transform().forward();
    return degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
  }
  /// Swipes until the view centre is on `target` (plus `offset`), or close
  /// to it with the button `offers` shown, as a player aims; the pixels a
  /// degree takes are learnt from the first swipe.
  void aimAt(const GameObject& target, std::string_view offers, Vec3 offset = Vec3(0)) {
    float perPxX = 0, perPxY = 0;
    {
      const float yaw0 = yaw(), pitch0 = pitch();
      swipe({60, -40});
      perPxX = headingError(yaw(), yaw0) / 60.0f;
      perPxY = (pitch() - pitch0) / -40.0f;
    }
    ASSERT_GT(std::fabs(perPxX), 0.01f) << "a sideways swipe does not turn";
    ASSERT_GT(std::fabs(perPxY), 0.01f) << "an upward swipe does not tilt";
    for (int i = 0; i < 20; ++i) {
      const Vec3 d = target.transform().position() + offset - eye();
      const float wantYaw = degrees(std::atan2(d.x, d.z));
      const float wantPitch = degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
      const float ey = headingError(wantYaw, yaw()), ep = wantPitch - pitch();
      const bool near = std::fabs(ey) < 2.0f && std::fabs(ep) < 2.0f;
      if ((near && !offers.empty() && shown(offers)) ||
          (std::fabs(ey) < 0.5f && std::fabs(ep) < 0.5f))
        return;
      swipe({std::clamp(ey / perPxX, -400.0f, 400.0f), std::clamp(ep / perPxY, -300.0f, 300.0f)});
    }
    ADD_FAILURE() << "could not aim at the target";
  }
  /// The left thumb on the stick, pushed `push` of the way (x right, y up).
  void holdStick(Vec2 push) {
    const Vec2 c = centreOf("Canvas/MoveJoystick");
    const GameObject* stick = play.find("Canvas/MoveJoystick");
    const float r = play.ui().rectOf(*stick).w * 0.5f;
    down(kThumbLeft, c);
    frame();
    move(kThumbLeft, c + Vec2(push.x, -push.y) * r);
  }
  bool shown(std::string_view path) { return play.find(path) != nullptr; }
};

TEST_F(TouchPlay, WalkLookTakeThrowOpenAndPauseWithFingersOnly) {
  ASSERT_TRUE(shown("Canvas/MoveJoystick")) << "the touch controls are shown on a phone";
  {
    // The swipe spot belongs to the swipe pad, not to a button over it.
    const Graphic* hit = play.ui().hitTest(swipeSpot());
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->gameObject().getComponent<SwipePad>(), nullptr) << hit->gameObject().name();
  }

  // Take the bottle on the kitchen table (it tips over as the level starts
  // and rolls a little): aim, and the TAKE button appears.
  GameObject* bottle = play.find("Bottle");
  ASSERT_NE(bottle, nullptr);
  ASSERT_NO_FATAL_FAILURE(aimAt(*bottle, "Canvas/PickButton"));
  frame();
  ASSERT_TRUE(shown("Canvas/PickButton")) << "aimed at the bottle, TAKE is offered";
  // A finger pressed on TAKE that slides off before lifting takes nothing.
  const Vec2 take = centreOf("Canvas/PickButton");
  down(kIndex, take);
  frame();
  move(kIndex, take - Vec2(0, 400));
  frame();
  up(kIndex, take - Vec2(0, 400));
  frame();
  EXPECT_FALSE(p->m_IsHolding) << "slid off the button: no press";
  // The bottle may still roll on the table: aim again before tapping.
  ASSERT_NO_FATAL_FAILURE(aimAt(*bottle, "Canvas/PickButton"));
  tap("Canvas/PickButton");
  ASSERT_TRUE(p->m_IsHolding) << "tapped TAKE: the bottle is in hand";

  // Throw it: hold THROW a moment to charge, let go.
  const Vec2 drop = centreOf("Canvas/DropButton");
  down(kIndex, drop);
  run(0.4f);
  up(kIndex, drop);
  frame();
  EXPECT_FALSE(p->m_IsHolding) << "thrown";
  const Vec3 released = bottle->transform().position();
  run(0.3f);
  EXPECT_GT(glm::distance(bottle->transform().position(), released), 0.3f) << "it flies";

  // Walk with the left thumb while the right one swipes and a third finger
  // holds RUN: all three at once.
  const Vec3 start = position();
  const float yaw0 = yaw();
  holdStick({0, 1});
  frame();
  const Vec2 look = swipeSpot();
  down(kThumbRight, look);
  down(kIndex, centreOf("Canvas/RunButton"));
  frame();
  for (int i = 1; i <= 6; ++i) {
    move(kThumbRight, look + Vec2(10.0f * i, 0));
    frame();
  }
  EXPECT_TRUE(p->m_RunPressed) << "the third finger holds RUN";
  EXPECT_GT(headingError(yaw(), yaw0), 2.0f) << "the swipe to the right turned the player right";
  up(kIndex, centreOf("Canvas/RunButton"));
  up(kThumbRight, look + Vec2(60, 0));
  frame();
  EXPECT_FALSE(p->m_RunPressed);
  // The left thumb slides off the screen's edge and is lifted there.
  move(kThumbLeft, {-30, kPhone.y * 0.7f});
  frame();
  up(kThumbLeft, {-30, kPhone.y * 0.7f});
  frame();
  const Vec3 walked = position();
  EXPECT_GT(glm::distance(Vec2(walked.x, walked.z), Vec2(start.x, start.z)), 0.4f) << "walked";
  run(0.5f);
  EXPECT_LT(glm::distance(position(), walked), 0.05f) << "the stick let go with the lifted thumb";

  // Open the bedroom door: aim at it, tap DOOR.
  auto* door = play.get<DoorContrScript>("BedroomDoor");
  ASSERT_NE(door, nullptr);
  ASSERT_FALSE(door->isOpen);
  ASSERT_NO_FATAL_FAILURE(aimAt(*play.find("BedroomDoor"), "Canvas/DoorButton", Vec3(0, 1.2f, 0)));
  frame();
  ASSERT_TRUE(shown("Canvas/DoorButton")) << "aimed at the door, DOOR is offered";
  tap("Canvas/DoorButton");
  EXPECT_TRUE(door->isOpen) << "the door opens";

  // Pause: the II button opens the options window and stops the level.
  tap("Canvas/OptionsButton");
  EXPECT_TRUE(shown("Canvas/OptionsWindow"));
  EXPECT_EQ(play.engine().time().timeScale(), 0);
}

TEST_F(TouchPlay, ALostFocusLetsGoOfEveryFingerAndNothingWalksOn) {
  const Vec3 start = position();
  holdStick({0, 1});
  frame();
  down(kIndex, centreOf("Canvas/RunButton"));
  run(0.3f);
  ASSERT_TRUE(p->m_RunPressed);
  // A notification takes the focus while both fingers rest on the glass.
  loseFocus();
  frame();
  EXPECT_FALSE(p->m_RunPressed) << "RUN let go";
  const Vec3 stopped = position();
  EXPECT_GT(glm::distance(stopped, start), 0.5f) << "it was walking";
  // The thumb still moves on the stick and lifts: a cancelled touch is over.
  move(kThumbLeft, centreOf("Canvas/MoveJoystick") + Vec2(0, -200));
  run(0.5f);
  up(kThumbLeft, centreOf("Canvas/MoveJoystick"));
  up(kIndex, centreOf("Canvas/RunButton"));
  run(0.5f);
  EXPECT_LT(glm::distance(position(), stopped), 0.05f) << "no stuck walking";
  EXPECT_FALSE(p->m_RunPressed);
  // Put down again, the stick walks as before.
  holdStick({0, 1});
  run(0.3f);
  EXPECT_GT(glm::distance(position(), stopped), 0.2f);
}

}  // namespace
}  // namespace nl
