#pragma once
// The two values shared for the whole run and never stored: the level the
// loading screen loads next, and the control scheme the look code reads every
// frame. The main menu's and the control-scheme selector's class-wide fields
// (MainMenuScript.levelToLoad, ControlTypeScript.controlType) are these.

#include <cstdint>

namespace nl {

struct RunValues {
  /// Level number the loading screen loads; 0 at program start. [0, 13]
  static inline std::int32_t levelToLoad = 0;
  /// Control scheme: 0 = swipe, any other value = joystick.
  static inline std::int32_t controlType = 0;
};

}  // namespace nl
