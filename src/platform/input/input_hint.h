#pragma once
// The key or gamepad button that presses a control, written on it: the key
// after keyboard or mouse input, the pad button after gamepad input, nothing
// after touch (the control itself is what a finger presses). Sits on a Text,
// usually a badge beside the control's own label.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Text;

class InputHint : public Component {
 public:
  static constexpr std::string_view kTypeName = "InputHint";
  static void describe(TypeBuilder<InputHint>& b);

  std::string key;  ///< Shown after keyboard or mouse input ("E").
  std::string pad;  ///< Shown after gamepad input ("X").

  void onEnable() override;
  void update() override;

 private:
  void refresh();
  Text* text_ = nullptr;  ///< The text on this object, taken when enabled.
};

}  // namespace nl
