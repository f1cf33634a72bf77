#pragma once
// Holds the game to landscape: the HUD and the menus are laid out for a wide
// window, so on a window taller than it is wide this shows its notice object
// (a full-window panel asking the player to turn the device) instead, and
// hides it again once the window is wide. The notice should carry a UiWindow
// and an opaque background on a canvas above every other, so nothing under it
// is seen or takes input while it is shown.
//
//   [[object.component]]
//   type = "OrientationNotice"
//   notice = "./Notice"

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class GameObject;

class OrientationNotice : public Component {
 public:
  static constexpr std::string_view kTypeName = "OrientationNotice";
  static void describe(TypeBuilder<OrientationNotice>& b);

  GameObject* notice = nullptr;  ///< Shown while the window is portrait. [Required]

  /// Whether a window of `size` pixels is taller than wide (a square one is not).
  static bool portrait(Vec2 size) { return size.y > size.x; }

  void start() override;
  void update() override;

 private:
  void apply();
};

}  // namespace nl
