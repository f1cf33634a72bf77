#pragma once
// Applies the stored control scheme in a level: shows the on-screen control
// set of the chosen scheme, marks the chosen scheme's button, and publishes
// the scheme in the class-wide controlType that the look input and the
// hiding camera read every frame. Its two buttons switch schemes in play.

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/sequence.h"
#include "prefs/run_values.h"

namespace nl {

class Button;
class GameObject;

class ControlTypeScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "ControlTypeScript";
  static void describe(TypeBuilder<ControlTypeScript>& b);

  /// Current scheme: 0 swipe, any other value joystick. 0 until a selector
  /// first sets it; kept across scene changes, never stored. The value itself
  /// lives in RunValues, below the menus.
  static inline std::int32_t& controlType = RunValues::controlType;

  /// Delay before each of the two steps that swap the control sets (s of game time).
  static constexpr float kApplyDelay = 1.1f;

  Button* joystickButton = nullptr;        ///< First child: the joystick scheme's mark.
  Button* swipeButton = nullptr;           ///< First child: the swipe scheme's mark.
  GameObject* swipeControls = nullptr;     ///< On-screen controls of the swipe scheme.
  GameObject* joystickControls = nullptr;  ///< On-screen controls of the joystick scheme.

  void ChooseJoystContr();
  void ChooseSwContr();
  void ChangeContr();
  void SetActiveContrTypeSign();

  void start() override;

 private:
  /// Hides both sets, then shows the one the store names at that moment.
  Sequence ApplyControlsDelayed();
};

}  // namespace nl
