// SDL's events as the game receives them, without a window: finger ids from
// any touch device become small slots, the focus or the background cancels
// every finger, and neither kind of SDL's mouse and touch emulation reaches
// the game twice.

#include "platform/render/event_pump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace nl {
namespace {

struct EventPumpTest : ::testing::Test {
  EventPump pump;
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  static void finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void window(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static void plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  std::vector<WindowEvent> poll() {
    std::vector<WindowEvent> out;
    pump.poll([&](WindowEvent& ev) { out.push_back(ev); });
    return out;
  }
};

using T = WindowEvent::Type;

TEST_F(EventPumpTest, FingersOfAnyDeviceGetTheLowestFreeSlotUntilLifted) {
  // Two devices with a finger each of the same id, and a third finger with
  // an id no int holds: three slots, 0, 1, 2.
  finger(SDL_FINGERDOWN, 7, 0, 0.1f, 0.9f);
  finger(SDL_FINGERDOWN, 9, 0, 0.8f, 0.5f);
  finger(SDL_FINGERDOWN, 7, 0x7fff'ffff'0000'0001, 0.9f, 0.1f);
  finger(SDL_FINGERMOTION, 9, 0, 0.85f, 0.5f);
  finger(SDL_FINGERUP, 7, 0, 0.1f, 0.9f);
  finger(SDL_FINGERDOWN, 7, 5, 0.5f, 0.5f);  // takes the freed slot 0
  // Lifted beyond the window's edge: passed on as SDL reports it.
  finger(SDL_FINGERUP, 9, 0, 1.2f, -0.1f);
  const auto ev = poll();
  ASSERT_EQ(ev.size(), 7u);
  const std::vector<std::pair<T, long long>> want = {
      {T::TouchDown, 0}, {T::TouchDown, 1}, {T::TouchDown, 2}, {T::TouchMove, 1},
      {T::TouchUp, 0},   {T::TouchDown, 0}, {T::TouchUp, 1}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(ev[i].type, want[i].first) << i;
    EXPECT_EQ(ev[i].id, want[i].second) << i;
  }
  EXPECT_FLOAT_EQ(ev[3].x, 0.85f);
  EXPECT_FLOAT_EQ(ev[6].x, 1.2f);
  EXPECT_FLOAT_EQ(ev[6].y, -0.1f);
  EXPECT_EQ(pump.fingersDown(), 2);
}

TEST_F(EventPumpTest, FocusOrBackgroundCancelsEveryFingerAndTheirLaterEventsAreDropped) {
  for (Uint32 cancel : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_APP_WILLENTERBACKGROUND)}) {
    SCOPED_TRACE(cancel == SDL_WINDOWEVENT ? "focus lost" : "background");
    finger(SDL_FINGERDOWN, 1, 10, 0.2f, 0.8f);
    finger(SDL_FINGERDOWN, 1, 11, 0.7f, 0.5f);
    if (cancel == SDL_WINDOWEVENT)
      window(SDL_WINDOWEVENT_FOCUS_LOST);
    else
      plain(SDL_APP_WILLENTERBACKGROUND);
    // The thumb still rests and moves, then lifts: none of it counts.
    finger(SDL_FINGERMOTION, 1, 10, 0.25f, 0.7f);
    finger(SDL_FINGERUP, 1, 11, 0.7f, 0.5f);
    const auto ev = poll();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[2].type, T::FocusLost);
    EXPECT_EQ(pump.fingersDown(), 0);
    finger(SDL_FINGERUP, 1, 10, 0.25f, 0.7f);
    finger(SDL_FINGERDOWN, 1, 10, 0.25f, 0.7f);  // put down again: a new touch
    const auto again = poll();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].type, T::TouchDown);
    EXPECT_EQ(again[0].id, 0);
    finger(SDL_FINGERUP, 1, 10, 0.25f, 0.7f);
    poll();
  }
}

TEST_F(EventPumpTest, EmulatedMouseAndEmulatedTouchNeverArrive) {
  EventPump::configureHints();
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
  // Should a platform make them anyway: a mouse press made from a touch,
  // and a touch made from the mouse.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = SDL_TOUCH_MOUSEID;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
  // The real ones pass.
  finger(SDL_FINGERDOWN, 3, 0, 0.5f, 0.5f);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  const auto ev = poll();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].type, T::TouchDown);
  EXPECT_EQ(ev[1].type, T::MouseButtonDown);
}

}  // namespace
}  // namespace nl
