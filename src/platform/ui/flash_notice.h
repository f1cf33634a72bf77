#pragma once
// A notice that shows itself for a few seconds of real time when asked
// (Flash) and then hides again, so it also runs out while the game is paused
// in a window.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class FlashNotice : public Component {
 public:
  static constexpr std::string_view kTypeName = "FlashNotice";
  static void describe(TypeBuilder<FlashNotice>& b);

  float seconds = 2.5f;  ///< How long it stays (s of real time). [Limit: > 0]

  /// Shows the object; a second call restarts the time.
  void Flash();

  void update() override;

 private:
  double hideAt_ = 0;
};

}  // namespace nl
