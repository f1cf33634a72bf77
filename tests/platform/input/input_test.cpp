#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "platform/input/input.h"
#include "platform/input/input_hint.h"
#include "platform/input/joystick.h"
#include "platform/input/swipe_pad.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_only.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_window.h"

namespace nl {
namespace {

using testing::Target;

constexpr const char* kBindings = R"(
[axes.Horizontal]
positive = ["d", "right"]
negative = ["a", "left"]
pad = ["leftx"]
deadZone = 0.2

[axes.Vertical]
positive = ["w"]
negative = ["s"]
pad = ["-lefty"]

[axes.Horizontal1]
pad = ["rightx"]
mouse = "x"
mouseScale = 0.05

[look.Horizontal1]
mouse = "x"
mouseScale = 1.0
pad = ["rightx"]
padSpeed = 900

[buttons.Jump]
keys = ["space"]
pad = ["south"]

[shortcuts]
use = { keys = ["e"], pad = ["west"], buttons = ["PickButton", "DoorButton"] }
run = { keys = ["left shift"], buttons = ["RunButton"] }
throw = { keys = ["q"], pad = ["righttrigger"], mouse = ["left"], buttons = ["DropButton"] }
)";

struct InputScene : testing::UiScene {
  Input input{&engine.time()};

  InputScene() {
    engine.services().input = &input;
    input.setUi(&ui);
    engine.removeSubsystem(ui);
    engine.addSubsystem(input);  // input first: it hands pointers to the UI
    engine.addSubsystem(ui);
    InputConfigResult config = parseInputConfig(kBindings, "test.toml");
    EXPECT_TRUE(config.ok()) << config.error;
    input.setBindings(std::move(config.bindings));
  }
  // The input dies before the engine's scenes; controls torn down with them
  // must no longer reach it.
  ~InputScene() { engine.services().input = nullptr; }
  void frame() { engine.step(1.0f / 50); }
};

TEST(InputKeys, DownHeldUpByFrameAndShortTaps) {
  InputScene s;
  s.input.onKey("Escape", true);  // names are case-insensitive
  EXPECT_FALSE(s.input.getKeyDown("escape")) << "events apply when the frame begins";
  s.frame();
  EXPECT_TRUE(s.input.getKeyDown("escape"));
  EXPECT_TRUE(s.input.getKey("ESCAPE"));
  s.input.onKey("escape", true);  // key repeat
  s.frame();
  EXPECT_FALSE(s.input.getKeyDown("escape"));
  EXPECT_TRUE(s.input.getKey("escape"));
  s.input.onKey("escape", false);
  s.frame();
  EXPECT_TRUE(s.input.getKeyUp("escape"));
  EXPECT_FALSE(s.input.getKey("escape"));

  // Pressed and released between two frames: still seen going down once.
  s.input.onKey("space", true);
  s.input.onKey("space", false);
  s.frame();
  EXPECT_TRUE(s.input.getButtonDown("Jump"));
  EXPECT_FALSE(s.input.getButton("Jump"));
  s.frame();
  EXPECT_FALSE(s.input.getButtonDown("Jump"));

  s.input.onGamepadButton("south", true);
  s.frame();
  EXPECT_TRUE(s.input.getButtonDown("Jump"));

  // Focus lost: everything held is let go.
  s.input.onKey("w", true);
  s.frame();
  s.input.releaseAll();
  s.frame();
  EXPECT_FALSE(s.input.getKey("w"));
  EXPECT_FALSE(s.input.getButton("Jump"));
}

TEST(InputAxes, KeysSticksAndMouseCombine) {
  InputScene s;
  struct Case {
    const char* what;
    const char* key;
    float leftx;
    float expected;
  };
  const Case cases[] = {
      {"nothing", nullptr, 0, 0},
      {"d", "d", 0, 1},
      {"left arrow", "left", 0, -1},
      {"stick in the dead zone", nullptr, 0.15f, 0},
      {"stick half past the dead zone", nullptr, 0.6f, 0.5f},
      {"key and stick clamp", "d", 1, 1},
      {"key against stick", "a", 1, 0},
  };
  for (const Case& c : cases) {
    if (c.key) s.input.onKey(c.key, true);
    s.input.onGamepadAxis("leftx", c.leftx);
    s.frame();
    EXPECT_NEAR(s.input.getAxis("Horizontal"), c.expected, 1e-5f) << c.what;
    if (c.key) s.input.onKey(c.key, false);
  }
  s.input.onGamepadAxis("lefty", -1);  // stick pushed up
  s.frame();
  EXPECT_FLOAT_EQ(s.input.getAxis("Vertical"), 1);
  EXPECT_EQ(s.input.getAxis("NoSuchAxis"), 0);

  // Mouse motion feeds look only in mouse-look mode; the right stick becomes
  // a rate on the on-screen channel (one frame of 0.02 s here).
  s.input.onMouseMove({500, 500}, {40, 0});
  s.frame();
  EXPECT_EQ(s.input.getAxis("Horizontal1"), 0);
  EXPECT_EQ(s.input.getTouchAxis("Horizontal1"), 0);
  s.input.setMouseLook(true);
  s.input.onMouseMove({500, 500}, {40, 0});
  s.input.onGamepadAxis("rightx", 1);
  s.frame();
  EXPECT_NEAR(s.input.getAxis("Horizontal1"), 1 + 40 * 0.05f, 1e-4f);
  EXPECT_NEAR(s.input.getTouchAxis("Horizontal1"), 40 + 900 * 0.02f, 1e-3f);
  s.input.onGamepadAxis("rightx", 0);
  s.frame();
  EXPECT_EQ(s.input.getTouchAxis("Horizontal1"), 0) << "mouse motion belongs to its frame";
}

// --- on-screen controls ------------------------------------------------------

struct Controls : InputScene {
  GameObject& root = canvas();
  Joystick* stick = nullptr;
  GameObject* knob = nullptr;

  Controls() {
    // Left half: a joystick centred at (300, 780); right half: the swipe pad.
    GameObject& j = box("Joystick", root, {200, 680}, {200, 200});
    j.setActive(false);
    j.addComponent<Image>();
    stick = &j.addComponent<Joystick>();
    knob = &box("Knob", j, {0, 0}, {80, 80});
    RectLayout* k = knob->getComponent<RectLayout>();
    k->anchorMin = k->anchorMax = k->pivot = Vec2(0.5f);
    knob->addComponent<Image>();
    stick->knob = knob;
    j.setActive(true);

    GameObject& pad = box("SwipePad", root, {960, 0}, {960, 1080});
    pad.addComponent<Image>().color.a = 0;  // invisible hit area
    pad.addComponent<SwipePad>();
  }
};

TEST(OnScreenControls, TwoFingersDriveJoystickAndSwipePadInOneFrame) {
  Controls s;
  s.input.onTouch(0, TouchPhase::Began, {300, 780});
  s.input.onTouch(1, TouchPhase::Began, {1500, 500});
  s.input.onTouch(0, TouchPhase::Moved, {350, 730});   // right 0.5, up 0.5
  s.input.onTouch(1, TouchPhase::Moved, {1520, 490});  // swipe right 20, up 10
  s.input.onTouch(1, TouchPhase::Moved, {1530, 490});  // and 10 more to the right
  s.frame();
  EXPECT_NEAR(s.input.getAxis("Horizontal"), 0.5f, 1e-5f);
  EXPECT_NEAR(s.input.getAxis("Vertical"), 0.5f, 1e-5f);
  EXPECT_NEAR(s.input.getTouchAxis("Horizontal1"), 30, 1e-4f);
  EXPECT_NEAR(s.input.getTouchAxis("Vertical1"), 10, 1e-4f);
  EXPECT_EQ(s.knob->getComponent<RectLayout>()->anchoredPosition, Vec2(50, -50));

  // Next frame the swipe finger rests: its delta is zero; the stick holds.
  s.frame();
  EXPECT_EQ(s.input.getTouchAxis("Horizontal1"), 0);
  EXPECT_EQ(s.input.getTouchAxis("Vertical1"), 0);
  EXPECT_NEAR(s.input.getAxis("Horizontal"), 0.5f, 1e-5f);

  // The knob stops at the rim; lifting the finger re-centres the stick.
  s.input.onTouch(0, TouchPhase::Moved, {300, 1500});
  s.frame();
  EXPECT_NEAR(s.input.getAxis("Vertical"), -1, 1e-5f);
  EXPECT_NEAR(s.input.getAxis("Horizontal"), 0, 1e-5f);
  s.input.onTouch(0, TouchPhase::Ended, {300, 1500});
  s.frame();
  EXPECT_EQ(s.input.getAxis("Vertical"), 0);
  EXPECT_EQ(s.knob->getComponent<RectLayout>()->anchoredPosition, Vec2(0));
}

TEST(OnScreenControls, SwipeDeltasAreCanvasUnitsAndHiddenControlsStop) {
  Controls s;
  s.ui.setWindowSize({3840, 2160});  // scale 2: a 40 px swipe is 20 units
  s.input.onTouch(3, TouchPhase::Began, {3000, 1000});
  s.input.onTouch(3, TouchPhase::Moved, {3040, 1000});
  s.frame();
  EXPECT_NEAR(s.input.getTouchAxis("Horizontal1"), 20, 1e-4f);

  // Control set switched while the stick is held: no axis stays deflected.
  s.input.onTouch(4, TouchPhase::Began, {600, 1560});
  s.input.onTouch(4, TouchPhase::Moved, {800, 1560});
  s.frame();
  EXPECT_NEAR(s.input.getAxis("Horizontal"), 1, 1e-5f);
  s.stick->gameObject().setActive(false);
  EXPECT_EQ(s.input.getAxis("Horizontal"), 0);
}

// --- the device used last -----------------------------------------------------------

// Touch controls are drawn and take touches only after touch input; their
// shortcuts work whatever was used last; the hint on a control names the key
// or pad button of the device used last, and nothing after touch.
TEST(InputDevices, TouchControlsShowAfterTouchAndHintsNameTheLastDevice) {
  InputScene s;
  GameObject& root = s.canvas();
  Button& run = s.button("RunButton", root, {1500, 800}, {200, 200});
  run.gameObject().addComponent<TouchOnly>();
  int runs = 0;
  run.addClickListener([&] { ++runs; });
  Button& pick = s.button("PickButton", root, {1000, 800}, {200, 100});
  GameObject& hintObject = s.box("KeyHint", pick.gameObject(), {0, 0}, {50, 100});
  Text& hint = hintObject.addComponent<Text>();
  InputHint& keys = hintObject.addComponent<InputHint>();
  keys.key = "E";
  keys.pad = "X";
  // The word beside the badge, stretched over the button and pushed right.
  RectLayout* label = s.box("Label", pick.gameObject(), {0, 0}, {0, 0}).getComponent<RectLayout>();
  label->anchorMin = {0, 0};
  label->anchorMax = {1, 1};
  label->pivot = {0.5f, 0.5f};
  label->anchoredPosition = {30, 0};
  label->sizeDelta = {-76, 0};
  hintObject.setActive(false);
  keys.label = "Label";
  hintObject.setActive(true);
  auto drawn = [&](const GameObject& o) {
    for (const DrawItem& d : s.ui.collectDrawList())
      if (d.source && &d.source->gameObject() == &o) return true;
    return false;
  };

  EXPECT_EQ(s.input.lastDevice(), InputDevice::Touch) << "as on a phone until told otherwise";
  s.frame();
  EXPECT_TRUE(drawn(run.gameObject()));
  EXPECT_EQ(hint.text, "");
  EXPECT_EQ(label->anchoredPosition.x, 0) << "no badge after touch: the word is centred";
  EXPECT_EQ(label->sizeDelta.x, -16) << "keeping its far margin on both sides";

  const struct {
    const char* what;
    std::function<void()> feed;
    InputDevice device;
    const char* hint;
  } steps[] = {
      {"a key", [&] { s.input.onKey("w", true); }, InputDevice::KeyboardMouse, "E"},
      {"a resting stick", [&] { s.input.onGamepadAxis("leftx", 0.2f); }, InputDevice::KeyboardMouse,
       "E"},
      {"a pushed stick", [&] { s.input.onGamepadAxis("leftx", -0.8f); }, InputDevice::Gamepad, "X"},
      {"the mouse",
       [&] {
         s.input.onMouseMove({10, 10}, {4, 0});
       },
       InputDevice::KeyboardMouse, "E"},
      {"a pad button", [&] { s.input.onGamepadButton("south", true); }, InputDevice::Gamepad, "X"},
  };
  for (const auto& step : steps) {
    step.feed();
    s.frame();
    EXPECT_EQ(s.input.lastDevice(), step.device) << step.what;
    EXPECT_EQ(hint.text, step.hint) << step.what;
    EXPECT_EQ(label->anchoredPosition.x, 30) << "back beside the badge: " << step.what;
    EXPECT_EQ(label->sizeDelta.x, -76) << step.what;
    EXPECT_FALSE(s.ui.touchControlsShown()) << step.what;
    EXPECT_FALSE(drawn(run.gameObject())) << step.what;
    EXPECT_TRUE(drawn(pick.gameObject())) << "context buttons stay: " << step.what;
  }
  EXPECT_EQ(s.ui.findButtons("RunButton").size(), 1u) << "a shortcut still finds it";

  // The first touch lands on the control it finds under the finger.
  s.input.onTouch(0, TouchPhase::Began, {1600, 900});
  s.input.onTouch(0, TouchPhase::Ended, {1600, 900});
  s.frame();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s.input.lastDevice(), InputDevice::Touch);
  EXPECT_TRUE(drawn(run.gameObject()));
  EXPECT_EQ(hint.text, "");

  // A key after touch hides the touch controls again; while hidden from view
  // a touch control takes no pointer, so the mouse clicks through.
  s.input.onKey("w", false);
  s.frame();
  EXPECT_EQ(s.input.lastDevice(), InputDevice::Touch) << "letting go of a key held from before";
  s.input.onKey("e", true);
  s.frame();
  EXPECT_EQ(s.input.lastDevice(), InputDevice::KeyboardMouse);
  EXPECT_EQ(hint.text, "E");
  EXPECT_FALSE(drawn(run.gameObject()));
  s.tap(Input::kMousePointer, {1600, 900});
  EXPECT_EQ(runs, 1);
}

// --- shortcuts -------------------------------------------------------------------

TEST(InputShortcuts, PressOnlyShownInteractableButtons) {
  InputScene s;
  GameObject& root = s.canvas();
  Button& pick = s.button("PickButton", root, {0, 0}, {100, 100});
  Button& door = s.button("DoorButton", root, {200, 0}, {100, 100});
  int picks = 0, doors = 0;
  pick.addClickListener([&] { ++picks; });
  door.addClickListener([&] { ++doors; });
  pick.gameObject().setActive(false);
  door.gameObject().setActive(false);

  auto tapKey = [&](const char* key) {
    s.input.onKey(key, true);
    s.frame();
    s.input.onKey(key, false);
    s.frame();
  };
  tapKey("e");
  EXPECT_EQ(picks + doors, 0) << "nothing happens while the buttons are hidden";

  door.gameObject().setActive(true);
  tapKey("e");
  EXPECT_EQ(doors, 1);
  pick.gameObject().setActive(true);
  tapKey("e");
  EXPECT_EQ(picks, 1) << "the first listed shown button wins";
  pick.setInteractable(false);
  s.input.onGamepadButton("west", true);
  s.input.onGamepadButton("west", false);
  s.frame();
  EXPECT_EQ(doors, 2) << "a non-interactable button is passed over";
}

TEST(InputShortcuts, HoldShortcutPressesAndReleasesAHoldButton) {
  InputScene s;
  GameObject& root = s.canvas();
  Target& player = s.scene->createObject("Player").addComponent<Target>();
  Button& run = s.button("RunButton", root, {0, 0}, {100, 100});
  run.pressBindings().add(player, "Down");
  run.releaseBindings().add(player, "Up");

  s.input.onKey("left shift", true);
  s.frame();
  s.frame();
  EXPECT_EQ(player.downs, 1);
  EXPECT_EQ(player.ups, 0);
  EXPECT_TRUE(run.isPressed());
  s.input.onKey("left shift", false);
  s.frame();
  EXPECT_EQ(player.ups, 1);

  // Hidden while held by the shortcut: released at once, not again on key up.
  s.input.onKey("left shift", true);
  s.frame();
  run.gameObject().setActive(false);
  EXPECT_EQ(player.ups, 2);
  s.input.onKey("left shift", false);
  s.frame();
  EXPECT_EQ(player.ups, 2);
}

// The left mouse button (in mouse-look only, where it is no UI pointer) and a
// trigger pulled past halfway hold a button like a key does.
TEST(InputShortcuts, MouseButtonAndTriggerHoldAButton) {
  InputScene s;
  GameObject& root = s.canvas();
  Target& player = s.scene->createObject("Player").addComponent<Target>();
  Button& drop = s.button("DropButton", root, {0, 0}, {100, 100});
  drop.pressBindings().add(player, "Down");
  drop.releaseBindings().add(player, "Up");

  s.input.onMouseMove({500, 500}, {0, 0});  // off the button
  s.input.onMouseButton(0, true);
  s.frame();
  EXPECT_FALSE(drop.isPressed()) << "outside mouse-look the mouse is only a pointer";
  s.input.onMouseButton(0, false);
  s.frame();

  s.input.setMouseLook(true);
  s.input.onMouseButton(0, true);
  s.frame();
  EXPECT_TRUE(drop.isPressed());
  s.input.onMouseButton(0, false);
  s.frame();
  EXPECT_FALSE(drop.isPressed());
  EXPECT_EQ(player.downs, 1);
  EXPECT_EQ(player.ups, 1);

  s.input.onGamepadAxis("righttrigger", 0.3f);
  s.frame();
  EXPECT_FALSE(drop.isPressed()) << "a light touch of the trigger is no press";
  s.input.onGamepadAxis("righttrigger", 0.9f);
  s.frame();
  EXPECT_TRUE(drop.isPressed());
  EXPECT_TRUE(s.input.gamepadButton("righttrigger"));
  s.input.onGamepadAxis("righttrigger", 0.7f);
  s.frame();
  EXPECT_EQ(player.downs, 2) << "moving while pulled is no new press";
  s.input.onGamepadAxis("righttrigger", 0);
  s.frame();
  EXPECT_EQ(player.ups, 2);
}

TEST(InputMousePointer, ClicksUiOutsideMouseLookOnly) {
  InputScene s;
  GameObject& root = s.canvas();
  Button& options = s.button("Options", root, {0, 0}, {100, 100});
  int clicks = 0;
  options.addClickListener([&] { ++clicks; });
  auto click = [&] {
    s.input.onMouseMove({50, 50}, {0, 0});
    s.input.onMouseButton(0, true);
    s.input.onMouseButton(0, false);
    s.frame();
  };
  click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(s.input.getMouseButtonDown(0));
  s.input.setMouseLook(true);
  click();
  EXPECT_EQ(clicks, 1);
}

// --- windows -------------------------------------------------------------------

// A HUD button and, over it, a window: a 2 x 2 grid of buttons (A B / C D), a
// slider under them and a close button that is its back button.
struct WindowScene : InputScene {
  GameObject& root = canvas();
  Button& hud = button("PickButton", root, {0, 0}, {1920, 1080});
  GameObject& window = box("Window", root, {500, 100}, {900, 800});
  UiWindow& w = window.addComponent<UiWindow>();
  Button& a = button("A", window, {100, 100}, {200, 100});
  Button& b = button("B", window, {500, 100}, {200, 100});
  Button& c = button("C", window, {100, 300}, {200, 100});
  Button& d = button("D", window, {500, 300}, {200, 100});
  GameObject& sliderObject = box("Slider", window, {100, 500}, {600, 40});
  Slider& slider = sliderObject.addComponent<Slider>();
  Button& close = button("Close", window, {500, 650}, {200, 100});
  std::map<const Button*, int> clicks;

  WindowScene() {
    w.backButton = &close;
    for (Button* x : {&hud, &a, &b, &c, &d, &close})
      x->addClickListener([this, x] { ++clicks[x]; });
    slider.setMaxValue(40);
    slider.setValue(20);
  }
  void key(const char* name) {
    input.onKey(name, true);
    frame();
    input.onKey(name, false);
    frame();
  }
  void pad(const char* name) {
    input.onGamepadButton(name, true);
    frame();
    input.onGamepadButton(name, false);
    frame();
  }
  std::string marked() { return w.marked() ? w.marked()->gameObject().name() : "none"; }
};

TEST(InputWindows, KeysAndPadMoveTheMarkAndPressIt) {
  WindowScene s;
  EXPECT_EQ(s.marked(), "A") << "the first widget in tree order";
  struct Step {
    const char* input;  ///< A key, or a pad button after "pad:".
    const char* mark;   ///< Marked afterwards.
  } const steps[] = {
      {"right", "B"},       {"down", "D"},       {"left", "C"},
      {"right", "D"},       {"right", "D"},  // nothing further right: the mark stays
      {"down", "Slider"},   {"down", "Close"},   {"tab", "A"},  // Tab wraps round
      {"pad:dpright", "B"}, {"pad:dpdown", "D"}, {"pad:dpup", "B"},
  };
  for (const Step& st : steps) {
    const std::string in = st.input;
    if (in.starts_with("pad:"))
      s.pad(in.substr(4).c_str());
    else
      s.key(st.input);
    EXPECT_EQ(s.marked(), st.mark) << "after " << st.input;
  }
  s.input.onKey("left shift", true);
  s.key("tab");
  s.input.onKey("left shift", false);
  EXPECT_EQ(s.marked(), "A") << "Shift+Tab goes back";

  // The left stick moves once per push, not once per frame.
  for (float v : {0.7f, 0.9f, 1.0f}) {
    s.input.onGamepadAxis("leftx", v);
    s.frame();
  }
  EXPECT_EQ(s.marked(), "B");
  s.input.onGamepadAxis("leftx", 0);
  s.frame();

  // Enter, Space and south press the marked button; the click comes on release.
  s.input.onKey("return", true);
  s.frame();
  EXPECT_TRUE(s.b.isPressed());
  EXPECT_EQ(s.clicks[&s.b], 0);
  s.input.onKey("return", false);
  s.frame();
  EXPECT_EQ(s.clicks[&s.b], 1);
  s.key("space");
  s.pad("south");
  EXPECT_EQ(s.clicks[&s.b], 3);

  // A marked slider takes left and right as steps of a twentieth of its range.
  s.key("down");
  s.key("down");
  ASSERT_EQ(s.marked(), "Slider");
  s.key("right");
  EXPECT_FLOAT_EQ(s.slider.value(), 22);
  s.pad("dpleft");
  s.pad("dpleft");
  EXPECT_FLOAT_EQ(s.slider.value(), 18);

  // Escape and east press the back button, wherever the mark is.
  s.key("escape");
  s.pad("east");
  EXPECT_EQ(s.clicks[&s.close], 2);
  EXPECT_EQ(s.clicks[&s.hud], 0);

  // A hidden or disabled widget gives up the mark.
  s.key("up");
  s.key("up");
  s.key("right");
  ASSERT_EQ(s.marked(), "B");
  s.b.setInteractable(false);
  EXPECT_EQ(s.marked(), "A");
  s.key("right");
  EXPECT_EQ(s.marked(), "D") << "the disabled B is passed over";
}

TEST(InputWindows, NothingUnderAWindowHearsInput) {
  WindowScene s;
  s.input.setMouseLook(true);
  EXPECT_FALSE(s.input.mouseLook()) << "a shown window gives the mouse back";

  s.input.onKey("d", true);
  s.input.onKey("e", true);
  s.input.onGamepadAxis("leftx", 1);
  s.input.onMouseMove({250, 250}, {0, 0});  // over the HUD button, outside the window
  s.input.onMouseButton(0, true);
  s.input.onMouseButton(0, false);
  s.frame();
  EXPECT_EQ(s.input.getAxis("Horizontal"), 0) << "movement stands still";
  EXPECT_FALSE(s.input.getKey("e")) << "a key the window does not use reaches nothing";
  EXPECT_FALSE(s.hud.isPressed()) << "the shortcut reaches only the window's buttons";
  EXPECT_EQ(s.clicks[&s.hud], 0) << "a click outside the window reaches nothing";

  // Closed while the keys are still held: they stay unheard until released,
  // so the back key that closed a window does not also act under it.
  s.window.setActive(false);
  s.frame();
  EXPECT_TRUE(s.input.mouseLook());
  EXPECT_FALSE(s.input.getKey("e"));
  EXPECT_GT(s.input.getAxis("Horizontal"), 0) << "the axes come back at once";
  s.input.onKey("e", false);
  s.input.onKey("d", false);
  s.frame();
  s.input.setMouseLook(false);
  s.key("e");
  EXPECT_EQ(s.clicks[&s.hud], 1);
  s.input.onMouseButton(0, true);
  s.input.onMouseButton(0, false);
  s.frame();
  EXPECT_EQ(s.clicks[&s.hud], 2);

  // A window that passes unused keys lets them through, but still not to shortcuts.
  s.window.setActive(true);
  s.w.passUnusedKeys = true;
  s.input.onKey("e", true);
  s.frame();
  EXPECT_TRUE(s.input.getKey("e"));
  EXPECT_FALSE(s.hud.isPressed());
}

TEST(InputWindows, TheWindowDrawnOnTopTakesInput) {
  WindowScene s;
  GameObject& second = s.box("Second", s.root, {0, 0}, {400, 400});
  UiWindow& w2 = second.addComponent<UiWindow>();
  Button& only = s.button("Only", second, {50, 50}, {200, 100});
  EXPECT_EQ(s.ui.topWindow(), &w2) << "the later sibling draws on top";
  s.key("return");
  EXPECT_TRUE(s.clicks.empty());
  EXPECT_FALSE(only.isPressed());
  s.key("escape");
  EXPECT_EQ(s.clicks[&s.close], 0) << "the window under it hears no back key";

  GameObject& overlay = s.canvas("Overlay", 10);
  GameObject& panel = s.box("Panel", overlay, {0, 0}, {1920, 1080});
  panel.addComponent<UiWindow>();
  EXPECT_EQ(s.ui.topWindow(), panel.getComponent<UiWindow>()) << "a higher canvas beats both";
  panel.setActive(false);
  second.setActive(false);
  EXPECT_EQ(s.ui.topWindow(), &s.w);
  EXPECT_FALSE(s.ui.pausingWindowShown());
  s.w.pausesGame = true;
  EXPECT_TRUE(s.ui.pausingWindowShown());
}

// --- config file -------------------------------------------------------------------

TEST(InputConfig, ShippedFileLoads) {
  const char* env = std::getenv("NL_CONTENT_DIR");
  const std::string dir = env ? env : NL_SOURCE_CONTENT_DIR;
  const InputConfigResult r = loadInputConfig(dir + "/config/input.toml");
  ASSERT_TRUE(r.ok()) << r.error;
  const InputBindings& b = r.bindings;
  for (const char* axis : {"Horizontal", "Vertical", "Horizontal1", "Vertical1"})
    EXPECT_TRUE(b.axes.count(axis)) << axis;
  EXPECT_TRUE(b.lookAxes.count("Horizontal1"));
  ASSERT_TRUE(b.buttons.count("Jump"));
  EXPECT_EQ(b.buttons.at("Jump").keys, (std::vector<std::string>{"space"}));
  EXPECT_FALSE(b.shortcuts.empty());
}

TEST(InputConfig, BadInputNamesFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* expected;  // prefix of the error
  };
  const Case cases[] = {
      {"[axes.Horizontal]\npositive = [\"d\"\n", "bad.toml:2:"},  // syntax
      {"[axes.Horizontal]\npositve = [\"d\"]\n", "bad.toml:2:1: unknown key 'positve'"},
      {"[axes.Horizontal]\npad = [\"leftstick\"]\n",
       "bad.toml:2:7: axes.Horizontal.pad: 'leftstick'"},
      {"[buttons.Jump]\nkeys = \"space\"\n", "bad.toml:2:8: buttons.Jump.keys must be a list"},
      {"[axes.Vertical]\ndeadZone = 1.5\n", "bad.toml:2:12: axes.Vertical.deadZone"},
      {"[axes.Vertical]\nmouse = \"z\"\n", "bad.toml:2:9: axes.Vertical.mouse"},
      {"[shortcuts]\nuse = { keys = [\"e\"] }\n", "bad.toml:2:7: shortcuts.use.buttons"},
      {"[shortcuts]\nuse = { mouse = [\"side\"], buttons = [\"B\"] }\n",
       "bad.toml:2:17: shortcuts.use.mouse: 'side'"},
      {"[controls]\n", "bad.toml:1:2: unknown key 'controls'"},
  };
  for (const Case& c : cases) {
    const InputConfigResult r = parseInputConfig(c.text, "bad.toml");
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error.rfind(c.expected, 0), 0u) << "got: " << r.error;
    EXPECT_TRUE(r.bindings.axes.empty()) << "a bad file yields no half-read bindings";
  }
  EXPECT_EQ(loadInputConfig("/nonexistent/input.toml").error.rfind("/nonexistent/input.toml:", 0),
            0u);
}

}  // namespace
}  // namespace nl
