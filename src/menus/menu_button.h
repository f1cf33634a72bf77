#pragma once
// The back key in a scene where it ends the game: holding it quits the
// application. Its ButtonClick operation loads a scene named in the content.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class MenuButton : public Component {
 public:
  static constexpr std::string_view kTypeName = "MenuButton";
  static void describe(TypeBuilder<MenuButton>& b);

  /// Key name of the system back key.
  static constexpr std::string_view kBackKey = "escape";

  std::string sceneName;  ///< Scene that ButtonClick loads. [a scene of the build]

  void ButtonClick();

  void update() override;
};

}  // namespace nl
