/*
 * Passes a component's requests on to its owner object and the owner's scene, so nearly all of it
 * needs owner_ set and can't be used from a constructor, where it is still null.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"

namespace nl {

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}
Services& Component::services() const {
  return owner_->scene().services();
}
const Time& Component::time() const {
  return *owner_->scene().services().time;
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Scene& s = scene();
  // Before the scene has begun, or while the object is hidden, just the flag changes and no
  // activation call is made from here.
  if (!s.begun() || !owner_->activeInHierarchy()) return;
  if (on)
    s.activateComponent(*this);
  else
    s.deactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

SequenceHandle Component::startSequence(Sequence sequence) {
  return scene().sequences().start(*this, std::move(sequence));
}

void Component::stopSequence(SequenceHandle& handle) {
  scene().sequences().stop(handle);
}
void Component::stopAllSequences() {
  scene().sequences().stopAll(*this);
}

void Component::invoke(std::string_view operation, float delay) {
  // The negative period marks a call that doesn't repeat.
  scene().scheduler().schedule(*this, operation, delay, -1);
}

void Component::invokeRepeating(std::string_view operation, float delay, float period) {
  // A negative period is raised to 0, since passing it on would look like the single call that
  // invoke schedules.
  scene().scheduler().schedule(*this, operation, delay, period < 0 ? 0 : period);
}

void Component::cancelInvokes() {
  scene().scheduler().cancel(*this);
}

}  // namespace nl
