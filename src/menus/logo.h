#pragma once
// The start scene's logo: goes on to the main menu once the application has
// run 180 frames, however long the scene itself has been open.

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/sequence.h"

namespace nl {

class Logo : public Component {
 public:
  static constexpr std::string_view kTypeName = "Logo";

  /// Frames since the application started after which the menu follows.
  static constexpr std::int64_t kFrames = 180;

  void start() override;

 private:
  Sequence WaitForFrames();
};

}  // namespace nl
