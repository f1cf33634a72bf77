#include "player/lock_control.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/operation_binding.h"
#include "player/door_contr_script.h"

namespace nl {

namespace {
// An opened lock is no longer a lock to the player's lock probe.
constexpr std::string_view kOpenedTag = "Untagged";
}  // namespace

void LockControl::describe(TypeBuilder<LockControl>& b) {
  b.op("OpenLock", &LockControl::OpenLock);
}

void LockControl::awake() {
  door = gameObject().getComponentInParent<DoorContrScript>();
  lockBody = gameObject().getComponent<Rigidbody>();
  if (!door)
    log::error("lock '{}' has no DoorContrScript on or above it", objectPath(gameObject()));
  if (!lockBody) log::error("lock '{}' has no Rigidbody", objectPath(gameObject()));
}

void LockControl::OpenLock() {
  if (door) door->isUsable = true;
  // Off the door where it hangs, so the swinging leaf no longer carries it.
  transform().setParent(nullptr, true);
  if (lockBody) lockBody->setKinematic(false);
  scene().destroy(gameObject(), kRemoveDelay);
  gameObject().setTag(std::string(kOpenedTag));
}

}  // namespace nl
