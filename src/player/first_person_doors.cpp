// Doors and locks of the player: the door and lock probes on the shared look
// ray, and the door and open-lock buttons they register. A probe registers
// its button's listener once while a target stays in view and drops every
// listener in one sweep when the ray leaves it.

#include <optional>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"
#include "player/level_widgets.h"
#include "player/lock_control.h"

namespace nl {

namespace {

constexpr float kDoorReach = 2.5f;  // m, along the look ray
constexpr float kLockReach = 2.5f;  // m
constexpr std::string_view kDoorProbeLayer = "DoorMainLayer";

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

// Only the door layer counts, so walls in front of a door neither block nor
// satisfy the probe. The door's probe volume is a trigger (it must not cut
// the navmesh or stop anything), so this cast always reports triggers.
void FirstPersonController::ProbeDoor() {
  const PhysicsWorld* world = services().physics;
  const LayerTable* layers = services().layers;
  GameObject* doorButton = m_UiController ? m_UiController->doorButton : nullptr;
  std::optional<RaycastHit> hit;
  if (world && layers) {
    hit = world->raycast(m_LookRay.origin, m_LookRay.direction, kDoorReach,
                         LayerMask::only(layers->layerOf(kDoorProbeLayer)), TriggerMode::Hit);
  }
  if (hit) m_LookHit = *hit;
  // The tagged collider may hang below the door's hinge; the door is on it or above.
  DoorContrScript* door = hit && hit->gameObject().compareTag("Door")
                              ? hit->gameObject().getComponentInParent<DoorContrScript>()
                              : nullptr;
  // A locked door counts as no door at all: were the button kept from a
  // usable door looked at just before, it would open the locked one.
  if (door && door->isUsable) {
    m_TargetDoor = door;
    show(doorButton, true);
    if (!m_DoorListenerAdded && m_DoorButton) {
      m_DoorButton->addClickListener([this] { ControlDoor(); });
      m_DoorListenerAdded = true;
    }
    return;
  }
  m_TargetDoor = nullptr;
  show(doorButton, false);
  if (m_DoorButton) m_DoorButton->removeAllClickListeners();
  m_DoorListenerAdded = false;
}

// Shutting a door has a sound of its own when one is given; a click with no
// door in view still plays the door sound.
void FirstPersonController::ControlDoor() {
  bool closing = false;
  if (m_TargetDoor && m_TargetDoor->isUsable) {
    closing = m_TargetDoor->isOpen;
    if (closing)
      m_TargetDoor->CloseDoor();
    else
      m_TargetDoor->OpenDoor();
  }
  const std::shared_ptr<AudioClip>& sound =
      closing && m_DoorCloseSound ? m_DoorCloseSound : m_DoorSound;
  if (m_EffectsSource && sound) m_EffectsSource->playOneShot(sound);
}

// Without the key a lock changes nothing: no button, and the listeners stay.
void FirstPersonController::ProbeLock() {
  const PhysicsWorld* world = services().physics;
  GameObject* lockButton = m_UiController ? m_UiController->openLockButton : nullptr;
  std::optional<RaycastHit> hit;
  if (world) {
    const LayerMask mask{~m_LockRayIgnoreMask.bits};
    // The lock hangs inside the enemy's door zone, a trigger: only solid
    // things may stand between the eye and the lock.
    hit = world->raycast(m_LookRay.origin, m_LookRay.direction, kLockReach, mask,
                         TriggerMode::Ignore);
  }
  if (hit) m_LookHit = *hit;
  if (hit && hit->gameObject().compareTag("Lock")) {
    if (!m_HasKey) return;
    m_TargetLock = hit->gameObject().getComponent<LockControl>();
    show(lockButton, true);
    if (!m_LockListenerAdded && m_OpenLockButton) {
      m_OpenLockButton->addClickListener([this] { OpenLock(); });
      m_LockListenerAdded = true;
    }
    return;
  }
  m_TargetLock = nullptr;
  show(lockButton, false);
  if (m_OpenLockButton) m_OpenLockButton->removeAllClickListeners();
  m_LockListenerAdded = false;
}

// One key opens every lock of the level: it is not used up.
void FirstPersonController::OpenLock() {
  if (!m_TargetLock) return;
  m_TargetLock->OpenLock();
  if (m_EffectsSource && m_UnlockSound) m_EffectsSource->playOneShot(m_UnlockSound);
  LockOpenedRule();
}

}  // namespace nl
