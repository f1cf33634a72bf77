#pragma once
// A window of the UI: a panel that, while shown, takes the player's input.
// The shown window drawn on top (highest canvas, then last in tree order) is
// the top window: pointers outside it reach nothing, the game's look and
// movement stand still, and keyboard and gamepad move a mark between its
// shown, interactable buttons, sliders and toggles (arrows, Tab, d-pad or
// stick), press the marked one (Enter, Space, south) and go back (Escape,
// east) through its back button.
//
//   [[object.component]]
//   type = "UiWindow"
//   backButton = "./CloseButton"   # optional: Escape presses it
//   firstButton = "./OkButton"     # optional: marked when the window opens
//   pausesGame = true              # the level stands still while it is shown

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_types.h"

namespace nl {

class Button;
class GameObject;
class UiSystem;

/// A move of the mark: four directions by screen position, or the tree order.
enum class NavMove { Up, Down, Left, Right, Next, Previous };

class UiWindow : public Component {
 public:
  static constexpr std::string_view kTypeName = "UiWindow";
  static void describe(TypeBuilder<UiWindow>& b);

  Button* backButton = nullptr;       ///< Pressed by Escape or east; none: back does nothing.
  GameObject* firstButton = nullptr;  ///< Marked first; none: the first in tree order.
  /// The level stands still while this window is shown (time scale 0).
  bool pausesGame = false;
  /// Keys this window does not use reach the scene under it (a menu's back
  /// key that quits when held). Off: nothing under the window hears them.
  bool passUnusedKeys = false;

  /// The marked widget (a Button, Slider or Toggle below this window), chosen
  /// anew when the last one was hidden or made non-interactable; null when
  /// the window has nothing to mark.
  Component* marked();
  /// Moves the mark; a marked slider takes Left and Right as a step of its value.
  void move(NavMove m);
  /// Enter or Space (south) went down or up on the marked widget: a button is
  /// pressed on down and clicked on up, a toggle flips on up.
  void submit(bool down);
  /// Escape (east) went down or up: the back button's press and click.
  /// False when the window has no shown, interactable back button.
  bool back(bool down);
  bool hasBack() const;
  /// Whether `o` is this window's object or lies below it.
  bool contains(const GameObject& o) const;

  void onEnable() override;
  void onDisable() override;

 private:
  struct Candidate {
    Component* widget;
    Rect rect;
  };
  std::vector<Candidate> candidates() const;
  static bool selectable(const Component& c);

  Ref<Component> mark_;
  Ref<Button> held_;  ///< The button a submit or back press holds down.
};

}  // namespace nl
