#include "player/door_contr_script.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/operation_binding.h"

namespace nl {

namespace {
constexpr std::string_view kOpenParameter = "OpenDoor";
}  // namespace

void DoorContrScript::describe(TypeBuilder<DoorContrScript>& b) {
  b.field("isOpen", &DoorContrScript::isOpen)
      .field("isUsable", &DoorContrScript::isUsable)
      .op("OpenDoor", &DoorContrScript::OpenDoor)
      .op("CloseDoor", &DoorContrScript::CloseDoor);
}

// Taken at creation rather than before the first frame, so that a door zone
// or a lock that acts in its own first frame already finds the animator.
void DoorContrScript::awake() {
  doorAnimator = gameObject().getComponent<Animator>();
  if (!doorAnimator) log::error("door '{}' has no Animator", objectPath(gameObject()));
}

// A door the scene starts open shows open, so the first click shuts it.
void DoorContrScript::start() {
  if (isOpen) setOpen(true);
}

void DoorContrScript::OpenDoor() {
  setOpen(true);
}

void DoorContrScript::CloseDoor() {
  setOpen(false);
}

void DoorContrScript::setOpen(bool open) {
  if (doorAnimator) doorAnimator->setBool(kOpenParameter, open);
  isOpen = open;
}

}  // namespace nl
