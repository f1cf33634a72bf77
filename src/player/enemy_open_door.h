#pragma once
// The enemy's door zone: a trigger volume around a door (the door sits below
// it). The enemy walking in opens the door and walking out shuts it, locked
// or not, whatever the player left it at. Other colliders are ignored.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class DoorContrScript;

class EnemyOpenDoor : public Component {
 public:
  static constexpr std::string_view kTypeName = "EnemyOpenDoor";

  DoorContrScript* door = nullptr;  ///< First door on this object or below it (at creation).

  void awake() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace nl
