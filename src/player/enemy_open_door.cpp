/*
 * Opens and shuts a door as tagged colliders enter and leave the trigger. awake() looks up the
 * door and the audio source; without a door both trigger handlers do nothing, and without a source
 * or clip the door still moves, silently.
 */
#include "player/enemy_open_door.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/physics/collider.h"
#include "platform/ui/operation_binding.h"
#include "player/door_contr_script.h"
#include "prefs/prefs.h"

namespace nl {

namespace {
constexpr std::string_view kEnemyTag = "Enemy";
}  // namespace

void EnemyOpenDoor::describe(TypeBuilder<EnemyOpenDoor>& b) {
  b.field("openSound", &EnemyOpenDoor::openSound)
      .optional()
      .field("closeSound", &EnemyOpenDoor::closeSound)
      .optional();
}

void EnemyOpenDoor::awake() {
  door = gameObject().getComponentInChildren<DoorContrScript>(true);
  if (!door)
    log::error("enemy door zone '{}' has no DoorContrScript on or below it",
               objectPath(gameObject()));
  source = gameObject().getComponent<AudioSource>();
}

// Only a door that moves makes a sound: one the player left open stays
// silent as the enemy walks through it.
void EnemyOpenDoor::onTriggerEnter(Collider& other) {
  if (!door || !other.gameObject().compareTag(kEnemyTag)) return;
  // Read before OpenDoor(), which sets isOpen; read afterwards, it would report no movement and
  // the sound would never play.
  const bool moves = !door->isOpen;
  door->OpenDoor();
  if (moves) sound(openSound);
}

void EnemyOpenDoor::onTriggerExit(Collider& other) {
  if (!door || !other.gameObject().compareTag(kEnemyTag)) return;
  // The same order matters here: CloseDoor() clears isOpen.
  const bool moves = door->isOpen;
  door->CloseDoor();
  if (moves) sound(closeSound);
}

void EnemyOpenDoor::sound(const std::shared_ptr<AudioClip>& clip) {
  if (!source || !clip) return;
  // The volume is read at each sound, so a changed setting applies to the next one.
  source->setVolume(prefs::get(services(), prefs::kVolume));
  source->playOneShot(clip);
}

}  // namespace nl
