#pragma once
// Marks the object whose transform is the listener (usually the camera).
// While one is enabled it overrides the pose the renderer sets.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class AudioListener : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioListener";

  void onEnable() override;
  void onDisable() override;
};

}  // namespace nl
