#pragma once
// The key or gamepad button that presses a control, written on it: the key
// after keyboard or mouse input, the pad button after gamepad input, nothing
// after touch (the control itself is what a finger presses). Sits on a Text,
// usually a badge beside the control's own label. With `label` set, that
// sibling label is centred on the control while the badge is empty, so a
// touch button's word does not sit off to one side of it.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class RectLayout;
class Text;

class InputHint : public Component {
 public:
  static constexpr std::string_view kTypeName = "InputHint";
  static void describe(TypeBuilder<InputHint>& b);

  std::string key;    ///< Shown after keyboard or mouse input ("E").
  std::string pad;    ///< Shown after gamepad input ("X").
  std::string label;  ///< Sibling object centred while no hint shows; empty for none.

  void onEnable() override;
  void update() override;

 private:
  void refresh();
  void placeLabel(bool besideHint);
  Text* text_ = nullptr;         ///< The text on this object, taken when enabled.
  RectLayout* label_ = nullptr;  ///< The sibling label's layout, taken when enabled.
  float labelX_ = 0;             ///< The label's offset beside the hint, as loaded.
  float labelWidth_ = 0;         ///< The label's size delta beside the hint, as loaded.
};

}  // namespace nl
