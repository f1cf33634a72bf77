#pragma once
// Desktop and gamepad bindings of the virtual inputs, as content/config/input.toml
// describes them, and the loader of that file.
//
// Names: keys are lower-case SDL key names ("w", "space", "escape", "left shift",
// "f11"); gamepad axes are "leftx", "lefty", "rightx", "righty", "lefttrigger",
// "righttrigger" (-1..1, y positive downwards as SDL reports it); gamepad
// buttons are "south", "east", "west", "north", "back", "guide", "start",
// "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup",
// "dpdown", "dpleft", "dpright".

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

/// A gamepad axis read into a virtual axis; `sign` -1 flips it.
struct PadAxisRef {
  std::string name;
  float sign = 1;
};

enum class MouseAxis { None, X, Y };  ///< Y is positive upwards (mouse moved up).

/// One virtual axis. On the virtual-input channel keys and sticks add up and
/// are clamped to [-1, 1]; mouse motion is added after the clamp (a fast
/// flick may exceed 1). On the on-screen-controls channel (look deltas of the
/// current frame) the stick becomes a rate: padSpeed units per second.
struct AxisBinding {
  std::vector<std::string> positiveKeys;
  std::vector<std::string> negativeKeys;
  std::vector<PadAxisRef> padAxes;
  float padScale = 1;     ///< Factor on the stick value. [Limit: > 0]
  float deadZone = 0.2f;  ///< Stick values below this read 0. [0, 1)
  MouseAxis mouse = MouseAxis::None;
  float mouseScale = 0;  ///< Units per pixel of mouse motion.
  float padSpeed = 0;    ///< On-screen channel: units per second at full deflection.
};

struct ButtonBinding {
  std::vector<std::string> keys;
  std::vector<std::string> pad;
};

/// A keyboard, gamepad or mouse shortcut for on-screen buttons: it presses the
/// first listed button that is shown and interactable, and nothing while none is.
struct ShortcutBinding {
  std::string name;
  std::vector<std::string> keys;
  std::vector<std::string> pad;  ///< Gamepad buttons, or a trigger pulled past kTriggerPressed.
  /// Mouse buttons (0 left, 1 right, 2 middle); they act only in mouse-look
  /// mode, since otherwise the left button is the UI pointer.
  std::vector<int> mouse;
  std::vector<std::string> buttons;  ///< Object names of on-screen buttons, in priority order.
};

struct InputBindings {
  std::map<std::string, AxisBinding, std::less<>> axes;       ///< getAxis channel.
  std::map<std::string, AxisBinding, std::less<>> lookAxes;   ///< getTouchAxis channel.
  std::map<std::string, ButtonBinding, std::less<>> buttons;  ///< getButton channel.
  std::vector<ShortcutBinding> shortcuts;
};

struct InputConfigResult {
  InputBindings bindings;
  std::string error;  ///< "file:line:column: what is wrong"; empty on success.
  bool ok() const { return error.empty(); }
};

/// Parses the text of an input config; `sourceName` names it in errors.
[[nodiscard]] InputConfigResult parseInputConfig(std::string_view text,
                                                 std::string_view sourceName);
/// Reads and parses a file.
[[nodiscard]] InputConfigResult loadInputConfig(const std::string& path);

/// Whether `name` is one of the gamepad button or axis names above.
bool isPadButtonName(std::string_view name);
bool isPadAxisName(std::string_view name);
/// "lefttrigger" or "righttrigger": axes that also count as held buttons
/// (gamepadButton, [buttons] and shortcut pad lists) while pulled.
bool isPadTriggerName(std::string_view name);
/// Trigger value from which a trigger counts as a held button. (0, 1]
inline constexpr float kTriggerPressed = 0.5f;

}  // namespace nl
