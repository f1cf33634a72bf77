#pragma once
// What the window reports, free of SDL types, so the application can hand
// events to the input service without including SDL.

#include <string>

namespace nl {

struct WindowEvent {
  enum class Type {
    Quit,       ///< The user closed the window (or the system asked us to quit).
    Resized,    ///< New window size; see width, height (drawable pixels).
    FocusLost,  ///< Keyboard focus went elsewhere (release the mouse, pause).
    FocusGained,
    KeyDown,          ///< name, repeat
    KeyUp,            ///< name
    MouseMove,        ///< x, y (pixels), dx, dy (pixels moved, also in relative mode)
    MouseButtonDown,  ///< button, x, y
    MouseButtonUp,    ///< button, x, y
    MouseWheel,       ///< dx, dy (notches; +dy scrolls away from the user)
    TouchDown,        ///< id, x, y (normalised)
    TouchUp,          ///< id, x, y (normalised)
    TouchMove,        ///< id, x, y, dx, dy (normalised)
    GamepadAxis,  ///< name ("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"),
                  ///< value
    GamepadButtonDown,  ///< name ("south", "east", "west", "north", "start", "back", "dpup", ...)
    GamepadButtonUp,    ///< name
    GamepadAdded,       ///< id
    GamepadRemoved,     ///< id
  };

  Type type = Type::Quit;
  /// Key name in lower case ("w", "escape", "space", "f11", "left", "left shift",
  /// "return"), or the gamepad axis or button name.
  std::string name;
  bool repeat = false;  ///< Key held down long enough to repeat.
  /// Mouse (pixels from the top-left corner) or touch position (normalised [0, 1]).
  float x = 0;
  float y = 0;
  /// Motion since the last event: pixels for the mouse, normalised for touch,
  /// notches for the wheel.
  float dx = 0;
  float dy = 0;
  /// Mouse button: 0 left, 1 right, 2 middle, 3 and up extra buttons.
  int button = 0;
  /// Touch finger id or gamepad instance id.
  long long id = 0;
  /// Gamepad axis value. [Limit: -1..1; triggers 0..1]
  float value = 0;
  /// New size in drawable pixels (Resized).
  int width = 0;
  int height = 0;
};

}  // namespace nl
