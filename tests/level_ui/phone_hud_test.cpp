// The level HUD at phone sizes and densities, laid out as the game lays it
// out: on a landscape phone every play-time element is on screen, none runs
// into another, and every touch target is at least 9 mm on each side, big
// enough for a thumb; the windows fit the screen, and so does every control
// in them, as thumb-sized and as clear of the others. A portrait phone gets the
// orientation notice instead, and it fits too. A desktop monitor keeps the
// same rules at its own density.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "player/first_person_controller.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"
#include "support/playthrough/touch_targets.h"

namespace nl {
namespace {

using touch::kThumbMm;

struct Screen {
  Vec2 window;
  float dpi;
};

// The phones the game is made for, at 400 dpi (a dense phone: the hardest
// case for a thumb), and desktop windows at a monitor's 96.
const Screen kLandscape[] = {
    {{1600, 720}, 400}, {{2400, 1080}, 400}, {{1920, 1080}, 96}, {{1280, 720}, 96}};
const Screen kPortrait[] = {{{720, 1600}, 400}, {{1080, 2400}, 400}};

// Every play-time element of the HUD: the touch targets first.
struct Element {
  const char* path;
  bool target;    ///< Pressed or held by a finger.
  int exclusive;  ///< Elements of the same group (> 0) are never shown together.
};
const Element kElements[] = {
    {"Canvas/MoveJoystick", true, 0},
    {"Canvas/LookControls/JoystickControls/LookJoystick", true, 0},
    {"Canvas/RunButton", true, 0},
    {"Canvas/OptionsButton", true, 0},
    {"Canvas/TasksButton", true, 0},
    {"Canvas/HelpButton", true, 0},
    {"Canvas/PickButton", true, 1},
    {"Canvas/DropButton", true, 1},
    {"Canvas/DoorButton", true, 0},
    {"Canvas/OpenLockButton", true, 0},
    {"Canvas/ActivateButton", true, 2},
    {"Canvas/DisActivateButton", true, 2},
    {"Canvas/HideButton", true, 3},
    {"Canvas/UnHideButton", true, 3},
    {"Canvas/EatButton", true, 0},
    {"Canvas/StartNotice/GhostModeButtonStartTasks", true, -1},
    {"Canvas/FoodCounter", false, 0},
    {"Canvas/KeyIcon", false, 0},
    {"Canvas/ItemIcon", false, 0},
    {"Canvas/StaminaBar", false, 0},
    {"Canvas/ThrowForceSlider", false, 0},
    {"Canvas/LookControls/Minimap", false, 0},
    {"Canvas/Captions", false, 0},
    {"Canvas/Crosshair", false, 0},
};
// The windows, each with every control at least 9 mm and none in another's way.
const char* const kWindows[] = {"Canvas/OptionsWindow", "Canvas/TasksWindow", "Canvas/HelpWindow",
                                "Canvas/WinWindow", "Canvas/GameOverWindow"};

std::string name(const Screen& s) {
  return std::to_string(static_cast<int>(s.window.x)) + "x" +
         std::to_string(static_cast<int>(s.window.y)) + " at " +
         std::to_string(static_cast<int>(s.dpi)) + " dpi";
}

using touch::inside;
using touch::overlap;
using touch::str;

struct PhoneHud : ::testing::Test {
  Playthrough play{withNotice()};
  static Playthrough::Options withNotice() {
    Playthrough::Options o;
    o.keptPrefabs = {"orientation_notice"};
    return o;
  }
  void SetUp() override {
    play.addScene("7", rooms::basicLevel());
    ASSERT_EQ(play.load("7"), "");
    play.frames(2);
    ASSERT_NE(play.player(), nullptr);
  }
  GameObject* object(const char* path) { return play.engine().scenes().find(path); }
  /// Shows `path` and every object above it (the HUD hides most at start).
  GameObject* showAll(const char* path) {
    GameObject* o = nullptr;
    // Hidden objects are not found by path: walk down from the canvas.
    GameObject* at = object("Canvas");
    std::string rest = std::string(path).substr(std::string("Canvas/").size());
    while (at && !rest.empty()) {
      const auto slash = rest.find('/');
      const std::string part = rest.substr(0, slash);
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
      GameObject* next = nullptr;
      for (Transform* c : at->transform().children())
        if (c->gameObject().name() == part) next = &c->gameObject();
      at = next;
      if (at) at->setActive(true);
    }
    o = at;
    return o;
  }
  void screen(const Screen& s) {
    play.ui().setWindowSize(s.window);
    play.ui().setDpi(s.dpi);
    play.frames(1);
  }
};

TEST_F(PhoneHud, OnLandscapeScreensNothingOverlapsOrLeavesTheScreenAndThumbsFit) {
  for (const Screen& s : kLandscape) {
    SCOPED_TRACE(name(s));
    screen(s);
    // Everything at once, as no level shows it: both look schemes' controls,
    // every context button, indicator and bar (after the frame, in which the
    // player's probes hide what is not in view).
    for (const Element& e : kElements) ASSERT_NE(showAll(e.path), nullptr) << e.path;
    ASSERT_EQ(play.ui().topWindow(), nullptr) << "a wide screen gets no orientation notice";
    const float minPx = kThumbMm / 25.4f * s.dpi;
    std::vector<Rect> rects;
    for (const Element& e : kElements) {
      const GameObject* o = object(e.path);
      ASSERT_NE(o, nullptr) << e.path;
      const Rect r = play.ui().rectOf(*o);
      rects.push_back(r);
      EXPECT_TRUE(inside(r, s.window)) << e.path << " " << str(r) << " leaves the screen";
      if (e.target) {
        EXPECT_GE(std::min(r.w, r.h), minPx - 0.01f)
            << e.path << " " << str(r) << " is smaller than " << kThumbMm << " mm (" << minPx
            << " px)";
      }
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const Element &a = kElements[i], &b = kElements[j];
        if (a.exclusive < 0 || b.exclusive < 0) continue;
        if (a.exclusive > 0 && a.exclusive == b.exclusive) continue;
        EXPECT_FALSE(overlap(rects[i], rects[j]))
            << a.path << " " << str(rects[i]) << " runs into " << b.path << " " << str(rects[j]);
      }
    for (const char* path : kWindows) {
      GameObject* w = showAll(path);
      ASSERT_NE(w, nullptr) << path;
      const Rect r = play.ui().rectOf(*w);
      EXPECT_TRUE(inside(r, s.window)) << path << " " << str(r) << " does not fit";
      EXPECT_FALSE(touch::controlsOf(*w).empty()) << path;
      for (const std::string& fault : touch::controlFaults(play.ui(), *w))
        ADD_FAILURE() << path << ": " << fault;
      w->setActive(false);
    }
  }
}

TEST_F(PhoneHud, OnPortraitScreensTheOrientationNoticeFitsAndCoversTheHud) {
  for (const Screen& s : kPortrait) {
    SCOPED_TRACE(name(s));
    screen(s);
    GameObject* notice = object("OrientationNotice/Notice");
    ASSERT_NE(notice, nullptr) << "a tall screen gets the notice";
    EXPECT_EQ(play.ui().topWindow(), notice->getComponent<UiWindow>());
    for (const char* part :
         {"OrientationNotice/Notice/Phone", "OrientationNotice/Notice/Message"}) {
      const GameObject* o = object(part);
      ASSERT_NE(o, nullptr) << part;
      const Rect r = play.ui().rectOf(*o);
      EXPECT_TRUE(inside(r, s.window)) << part << " " << str(r);
    }
    const Rect phone = play.ui().rectOf(*object("OrientationNotice/Notice/Phone"));
    const Rect message = play.ui().rectOf(*object("OrientationNotice/Notice/Message"));
    EXPECT_FALSE(overlap(phone, message));
    // Covers the whole window: the HUD behind it neither shows nor takes touches.
    const Rect all = play.ui().rectOf(*object("OrientationNotice/Notice/Background"));
    EXPECT_NEAR(all.w, s.window.x, 0.5f);
    EXPECT_NEAR(all.h, s.window.y, 0.5f);
  }
}

}  // namespace
}  // namespace nl
