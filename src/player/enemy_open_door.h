#pragma once
// The enemy's door zone: a trigger volume around a door (the door sits below
// it). The enemy walking in opens the door and walking out shuts it, locked
// or not, whatever the player left it at. Other colliders are ignored.
// A door that moves for the enemy sounds as it does for the player, from the
// door itself, so the player hears which door the enemy came through.

#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class AudioClip;
class AudioSource;
class DoorContrScript;

class EnemyOpenDoor : public Component {
 public:
  static constexpr std::string_view kTypeName = "EnemyOpenDoor";
  static void describe(TypeBuilder<EnemyOpenDoor>& b);

  DoorContrScript* door = nullptr;        ///< First door on this object or below it (at creation).
  std::shared_ptr<AudioClip> openSound;   ///< Played when the enemy opens the door (scene).
  std::shared_ptr<AudioClip> closeSound;  ///< Played when the enemy shuts it (scene).
  AudioSource* source = nullptr;          ///< The audio source on this object (at creation).

  void awake() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  void sound(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace nl
