#pragma once
// The two values shared for the whole run and never stored: the level the
// loading screen loads next, and the control scheme the look code reads every
// frame. The main menu and the control-scheme selector publish them under
// their own class-wide names (MainMenuScript::levelToLoad,
// ControlTypeScript::controlType), which refer to these very values; they live
// here so that the player and the level UI reach them without the menus.

#include <cstdint>

namespace nl {

struct RunValues {
  /// The level number the loading screen loads; 0 at program start. [0, 13]
  static inline std::int32_t levelToLoad = 0;
  /// The control scheme: 0 = swipe, any other value = joystick. 0 at start.
  static inline std::int32_t controlType = 0;
};

}  // namespace nl
