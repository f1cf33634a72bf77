#pragma once
// Marks a UI object (and everything below it) as a touch control: drawn and
// hit by pointers only while the UI system shows touch controls, which the
// input service decides from the device used last. Keyboard and gamepad
// shortcuts still press the buttons below it, so a run key keeps working
// while the RUN button is not drawn.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class TouchOnly : public Component {
 public:
  static constexpr std::string_view kTypeName = "TouchOnly";
  static void describe(TypeBuilder<TouchOnly>& /*b*/) {}
};

}  // namespace nl
