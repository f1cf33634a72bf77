/*
 * Swaps an intact pane for its broken pieces, with a sound, when a loose tagged object enters the
 * trigger. start() must find both children first; if it can't, their pointers stay null and
 * onTriggerEnter() does nothing.
 */
#include "player/break_glass_script.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "prefs/prefs.h"

namespace nl {

void BreakGlassScript::describe(TypeBuilder<BreakGlassScript>& b) {
  b.field("breakSound", &BreakGlassScript::breakSound);
}

void BreakGlassScript::start() {
  const Transform& t = transform();
  if (t.childCount() < 2) {
    log::error("glass pane '{}' needs the intact pane and the broken pieces as children",
               gameObject().name());
    return;
  }
  paneObject = &t.child(0)->gameObject();
  shardsObject = &t.child(1)->gameObject();
  shardsObject->setActive(false);
}

void BreakGlassScript::onTriggerEnter(Collider& other) {
  if (isBroken || !paneObject || !shardsObject) return;
  GameObject& object = other.gameObject();
  if (!object.compareTag("Pick")) return;
  // Gravity is off only while the player carries the object.
  const Rigidbody* body = object.getComponent<Rigidbody>();
  if (!body || !body->useGravity()) return;

  paneObject->setActive(false);
  // Added to this object, not to the pane child, which has just been switched off.
  breakSource = &gameObject().addComponent<AudioSource>();
  breakSource->setVolume(prefs::get(services(), prefs::kVolume));
  breakSource->setClip(breakSound);
  breakSource->play();
  // Also protects shardsObject: once the delayed destroy below has run, no later hit may use that
  // pointer.
  isBroken = true;
  shardsObject->setActive(true);
  scene().destroy(*shardsObject, kShardsLifetime);
}

}  // namespace nl
