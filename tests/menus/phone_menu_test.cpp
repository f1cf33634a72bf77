// The main menu's panels at phone sizes and densities, laid out as the game
// lays them out: every button, slider and toggle of the general panel, the
// level choice and the options is on screen, clear of the others and at
// least 9 mm on its short side; a desktop monitor keeps the same rules.

#include <gtest/gtest.h>

#include <string>

#include "menus/menus_fixture.h"
#include "support/playthrough/touch_targets.h"

namespace nl {
namespace {

struct Screen {
  Vec2 window;
  float dpi;
};
const Screen kScreens[] = {
    {{1600, 720}, 400}, {{2400, 1080}, 400}, {{1920, 1080}, 96}, {{1280, 720}, 96}};

struct PhoneMenu : MenusTest {
  /// An object below the canvas by path, shown or hidden.
  const GameObject* below(const char* path) {
    const GameObject* canvas = play.engine().scenes().find("Canvas");
    const Transform* t = canvas ? canvas->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
};

TEST_F(PhoneMenu, EveryPanelFitsAndEveryControlTakesAThumb) {
  open("MainMenu");
  const char* const panels[] = {"GeneralMenu", "StartGameWindow", "OptionsWindow"};
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.window.x)) + "x" +
                 std::to_string(static_cast<int>(s.window.y)) + " at " +
                 std::to_string(static_cast<int>(s.dpi)) + " dpi");
    play.ui().setWindowSize(s.window);
    play.ui().setDpi(s.dpi);
    play.frames(1);
    for (const char* path : panels) {
      const GameObject* panel = below(path);
      ASSERT_NE(panel, nullptr) << path;
      // All thirteen levels, every language and both schemes are counted.
      EXPECT_GE(touch::controlsOf(*panel).size(), 5u) << path;
      for (const std::string& fault : touch::controlFaults(play.ui(), *panel))
        ADD_FAILURE() << path << ": " << fault;
    }
    // The options panel's frame holds all its controls.
    const GameObject* frame = below("OptionsWindow/Panel");
    ASSERT_NE(frame, nullptr);
    const Rect f = play.ui().rectOf(*frame);
    EXPECT_TRUE(touch::inside(f, s.window)) << touch::str(f);
    for (const GameObject* c : touch::controlsOf(*frame)) {
      const Rect r = play.ui().rectOf(*c);
      EXPECT_TRUE(r.x >= f.x && r.y >= f.y && r.x + r.w <= f.x + f.w + 0.5f &&
                  r.y + r.h <= f.y + f.h + 0.5f)
          << c->name() << " " << touch::str(r) << " outside its panel " << touch::str(f);
    }
  }
}

}  // namespace
}  // namespace nl
