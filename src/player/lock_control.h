#pragma once
// A lock on a door (tagged "Lock", below its door, with a kinematic rigid
// body). Opening it makes the door usable, drops the lock off the door and
// removes it a few seconds later; the player's key is not used up.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class DoorContrScript;
class Rigidbody;

class LockControl : public Component {
 public:
  static constexpr std::string_view kTypeName = "LockControl";
  static void describe(TypeBuilder<LockControl>& b);

  static constexpr float kRemoveDelay = 4.7f;  ///< From opening to removal (s).

  DoorContrScript* door = nullptr;  ///< First door on this object or above it (at creation).
  Rigidbody* lockBody = nullptr;    ///< The rigid body on this object (at creation).

  void OpenLock();

  void awake() override;
};

}  // namespace nl
