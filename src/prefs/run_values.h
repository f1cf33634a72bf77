#pragma once
// The two values shared for the whole run and never stored: the level the
// loading screen loads next, and the control scheme the look code reads every
// frame. They are the main menu's and the control-scheme selector's
// class-wide fields; these names refer to those very values.

#include <cstdint>

#include "menus/control_type_script.h"
#include "menus/main_menu_script.h"

namespace nl {

struct RunValues {
  /// MainMenuScript::levelToLoad: the level number the loading screen loads. [0, 13]
  static inline std::int32_t& levelToLoad = MainMenuScript::levelToLoad;
  /// ControlTypeScript::controlType: 0 = swipe, any other value = joystick.
  static inline std::int32_t& controlType = ControlTypeScript::controlType;
};

}  // namespace nl
