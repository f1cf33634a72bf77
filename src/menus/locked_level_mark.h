#pragma once
// The padlock on a level button that is not open yet: shown while the
// button on the same object cannot be pressed, so a locked level reads as
// locked at a glance and not as a dimmer open one.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Button;
class GameObject;

class LockedLevelMark : public Component {
 public:
  static constexpr std::string_view kTypeName = "LockedLevelMark";
  static void describe(TypeBuilder<LockedLevelMark>& b);

  GameObject* mark = nullptr;  ///< The padlock, below the button. [required]

  void start() override;
  void update() override;

 private:
  Button* button_ = nullptr;  ///< The button on this object, taken at start.
};

}  // namespace nl
