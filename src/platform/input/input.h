#pragma once
// The input service: key, mouse and gamepad state, named virtual axes and
// buttons, and the look deltas of the on-screen controls.
//
// The application's event pump forwards raw events (onKey, onMouseMove, ...)
// whenever they arrive; tests and bots call the same functions. Events are
// queued and applied in order by beginFrame, so "went down this frame" means
// "since the previous frame", whether the pump runs before or inside the
// frame. Touches and (outside mouse-look) the left mouse button are handed to
// the UI system as pointers; on-screen controls then feed their axes back.
//
// While a UI window is shown (UiSystem::topWindow) it takes the input: the
// arrows, Tab, Enter, Space and Escape, and the d-pad, left stick, south and
// east, move and press its mark; shortcuts reach only buttons inside it; the
// virtual axes and buttons read 0, so neither look nor movement turns; keys
// that go down under it stay hidden from getKey until they go up (unless the
// window passes unused keys); and the mouse is a pointer even in mouse-look.
//
// Two axis channels, as the look code needs them:
// - getAxis: the virtual-input manager. Movement and joystick-scheme look in
//   [-1, 1]: keys, sticks, on-screen joysticks; plus mouse motion if bound.
// - getTouchAxis: the on-screen controls' look deltas of the current frame, in
//   canvas units (1 unit is 1 px on a 1080-high window): swipes, and on the
//   desktop mouse motion and the right stick in the same units.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/input/input_bindings.h"

namespace nl {

class Button;
class ComponentRegistry;
class Time;
class UiSystem;
class UiWindow;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// Where the player's last input came from.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

class Input : public Subsystem {
 public:
  /// Pointer id of the mouse in the UI system (finger ids are >= 0).
  static constexpr int kMousePointer = -1;

  /// `time` supplies the frame time for stick rates on the look channel.
  explicit Input(const Time* time = nullptr) : time_(time) {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void setUi(UiSystem* ui);
  void setBindings(InputBindings bindings);
  const InputBindings& bindings() const { return bindings_; }
  /// Mouse-look mode (relative mouse while playing): mouse motion feeds the
  /// look axes and the mouse is no UI pointer. Off: the mouse is a pointer.
  /// A shown UI window turns it off for as long as it is shown.
  void setMouseLook(bool on);
  /// Whether the mouse looks around now: asked for and no window shown.
  bool mouseLook() const;

  // Raw events from the platform layer (or a test). Positions in window px.
  void onKey(std::string_view name, bool down);
  void onMouseMove(Vec2 position, Vec2 delta);
  /// 0 left, 1 right, 2 middle.
  void onMouseButton(int button, bool down);
  void onTouch(int fingerId, TouchPhase phase, Vec2 position);
  /// Stick and trigger values already in [-1, 1].
  void onGamepadAxis(std::string_view name, float value);
  void onGamepadButton(std::string_view name, bool down);
  /// Window focus lost: everything held is released at the next frame.
  void releaseAll();

  void beginFrame() override;

  /// The device of the last key, mouse, touch or gamepad press or move (a
  /// stick or trigger counts past halfway, so a resting stick's drift does
  /// not). Touch controls are shown only after touch; the HUD shows keys or
  /// pad buttons otherwise. Touch until told otherwise, as on the phones the
  /// game began on; the application starts a desktop without a touch screen
  /// on the keyboard.
  InputDevice lastDevice() const { return lastDevice_; }
  void setLastDevice(InputDevice device);

  // Keys by name (case-insensitive).
  bool getKey(std::string_view name) const { return keys_.held(name) && !hiddenKey(name); }
  bool getKeyDown(std::string_view name) const { return keys_.down(name) && !hiddenKey(name); }
  bool getKeyUp(std::string_view name) const { return keys_.up(name); }

  Vec2 mousePosition() const { return mousePosition_; }
  /// Mouse motion this frame (px, y downwards).
  Vec2 mouseDelta() const { return mouseDelta_; }
  bool getMouseButton(int b) const { return mouse_.held(mouseName(b)); }
  bool getMouseButtonDown(int b) const { return mouse_.down(mouseName(b)); }
  bool getMouseButtonUp(int b) const { return mouse_.up(mouseName(b)); }

  float gamepadAxis(std::string_view name) const;
  bool gamepadButton(std::string_view name) const {
    return pad_.held(name) && !hiddenPadButton(name);
  }
  bool gamepadButtonDown(std::string_view name) const {
    return pad_.down(name) && !hiddenPadButton(name);
  }

  // Virtual-input manager. Unknown names read 0 / false.
  float getAxis(std::string_view name) const;
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  /// On-screen controls' look delta of this frame for "Horizontal1"/"Vertical1".
  float getTouchAxis(std::string_view name) const;

  // Feeds from the on-screen controls.
  /// A held value in [-1, 1] that `source` contributes to a getAxis axis until
  /// changed or cleared (a joystick).
  void setAxisSource(const void* source, std::string_view axis, float value);
  void clearAxisSources(const void* source);
  /// Adds to this frame's look delta of a getTouchAxis axis (a swipe).
  void addTouchDelta(std::string_view axis, float delta);

 private:
  /// Held / went-down / went-up state of named buttons of one device.
  class ButtonStates {
   public:
    bool held(std::string_view name) const;
    bool down(std::string_view name) const;
    bool up(std::string_view name) const;
    /// Returns true when the held state changed.
    bool set(const std::string& name, bool down);
    void rollFrame();
    void releaseAll();

   private:
    struct State {
      bool held = false, down = false, up = false;
    };
    std::map<std::string, State, std::less<>> states_;
  };
  struct KeyEvent {
    std::string name;
    bool down;
  };
  struct PadButtonEvent {
    std::string name;
    bool down;
  };
  struct PadAxisEvent {
    std::string name;
    float value;
  };
  struct MouseMoveEvent {
    Vec2 position, delta;
  };
  struct MouseButtonEvent {
    int button;
    bool down;
  };
  struct TouchEvent {
    int finger;
    TouchPhase phase;
    Vec2 position;
  };
  struct ReleaseAllEvent {};
  using Event = std::variant<KeyEvent, PadButtonEvent, PadAxisEvent, MouseMoveEvent,
                             MouseButtonEvent, TouchEvent, ReleaseAllEvent>;
  struct ShortcutState {
    Ref<Button> pressed;  ///< The button this shortcut holds down, if any.
  };

  static std::string mouseName(int b) { return "mouse" + std::to_string(b); }
  void apply(const Event& e);
  enum class ShortcutDevice { Keyboard, Pad, Mouse };
  /// `name` is a key or pad button name; `mouseButton` the mouse button.
  void shortcutInput(ShortcutDevice device, const std::string& name, int mouseButton, bool down);
  void pressShortcut(std::size_t index);
  void releaseShortcut(std::size_t index);
  float padValue(const AxisBinding& b) const;
  /// The shown window that takes input, or null.
  UiWindow* window() const;
  /// A key or pad button changed: the top window's navigation, then shortcuts.
  void buttonEvent(const std::string& name, bool pad, bool down);
  /// A key or pad button went down under the top window; true when it used it.
  bool navigate(UiWindow& w, const std::string& name, bool pad);
  /// The left stick as arrow presses for the top window.
  void navigateStick(const std::string& axis, float value);
  void updateMouseLook();
  bool hiddenKey(std::string_view name) const;
  bool hiddenPadButton(std::string_view name) const;

  const Time* time_;
  UiSystem* ui_ = nullptr;
  InputBindings bindings_;
  bool mouseLookWanted_ = false;
  bool mouseLook_ = false;  ///< In effect: wanted and no window shown.
  InputDevice lastDevice_ = InputDevice::Touch;
  /// Keys and pad buttons that went down under a window: hidden until released.
  std::vector<std::string> hiddenKeys_, hiddenPad_;
  /// Nav keys holding a submit or back press: released with their key.
  std::vector<std::string> navHeld_;
  int stickX_ = 0, stickY_ = 0;  ///< Left stick as a direction for the mark (-1, 0, 1).
  std::vector<Event> pending_;
  ButtonStates keys_, mouse_, pad_;
  std::map<std::string, float, std::less<>> padAxes_;
  Vec2 mousePosition_{0};
  Vec2 mouseDelta_{0};
  std::map<std::string, float, std::less<>> touchDeltas_;
  struct AxisSource {
    const void* source;
    std::string axis;
    float value;
  };
  std::vector<AxisSource> axisSources_;
  std::vector<ShortcutState> shortcutStates_;
};

/// Registers the on-screen control components with the content loader's registry.
void registerInputComponents(ComponentRegistry& registry);

}  // namespace nl
