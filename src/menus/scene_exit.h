#pragma once
// The back key in a scene that leads to "SchoolSceneMenu": each press (the
// frame the key goes down) asks for that scene once.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class SceneExit : public Component {
 public:
  static constexpr std::string_view kTypeName = "SceneExit";

  /// Key name of the system back key.
  static constexpr std::string_view kBackKey = "escape";
  static constexpr std::string_view kTarget = "SchoolSceneMenu";

  void update() override;
};

}  // namespace nl
