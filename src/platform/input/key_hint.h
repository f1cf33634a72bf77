#pragma once
// The key or gamepad button that presses a button, written into the Text on
// the same object: the keyboard name while the last input came from keyboard
// or mouse, the gamepad name after a gamepad, nothing after touch.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class KeyHint : public Component {
 public:
  static constexpr std::string_view kTypeName = "KeyHint";
  static void describe(TypeBuilder<KeyHint>& b);

  std::string keys;  ///< Shown after keyboard or mouse input ("Esc").
  std::string pad;   ///< Shown after gamepad input ("START").

  void onEnable() override;
  void update() override;

 private:
  void refresh();
};

}  // namespace nl
