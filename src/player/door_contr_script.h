#pragma once
// A door that swings open and shut through its animator's bool "OpenDoor".
// The player's door button toggles it while `isUsable`; a locked door starts
// unusable and its lock makes it usable when opened. The enemy's door zone
// opens and shuts it whatever its usability.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Animator;

class DoorContrScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "DoorContrScript";
  static void describe(TypeBuilder<DoorContrScript>& b);

  bool isOpen = false;   ///< The door is open (scene sets the starting state).
  bool isUsable = true;  ///< The player's door button is offered; false for a locked door (scene).
  Animator* doorAnimator = nullptr;  ///< The animator on this object, taken at creation.

  void OpenDoor();
  void CloseDoor();

  void awake() override;
  void start() override;

 private:
  void setOpen(bool open);
};

}  // namespace nl
