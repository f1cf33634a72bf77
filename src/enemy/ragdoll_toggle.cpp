/*
 * Keeps one list of body parts, filled at set-up, and switches their rigid bodies between two
 * physics states. A key press picks one of two mirrored methods; each walks the list, then turns
 * the actor's components on or off to match. Set-up fills the list before applying the animated
 * state, since that walk would otherwise touch nothing.
 */
#include "enemy/ragdoll_toggle.h"

#include "enemy/agent.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"

namespace nl {

void RagdollToggle::describe(TypeBuilder<RagdollToggle>& b) {
  b.op("DisableRagDoll", &RagdollToggle::DisableRagDoll);
}

void RagdollToggle::start() {
  bodyParts.clear();
  collect(transform());
  DisableRagDoll();
}

void RagdollToggle::collect(Transform& t) {
  // A hidden object ends the walk here, so its whole subtree stays out of the list, even if it is
  // shown later.
  if (!t.gameObject().activeInHierarchy()) return;
  bodyParts.push_back(&t);
  for (Transform* child : t.children()) collect(*child);
}

void RagdollToggle::update() {
  const Input* in = services().input;
  // Only devices with a keyboard can toggle.
  if (!in || !in->getKeyDown("r")) return;
  if (isRagdoll) {
    DisableRagDoll();
    isRagdoll = false;
  } else {
    EnableRagDoll();
    isRagdoll = true;
  }
}

void RagdollToggle::DisableRagDoll() {
  for (Transform* part : bodyParts) {
    if (Rigidbody* rb = part->gameObject().getComponent<Rigidbody>()) {
      rb->setKinematic(true);
      rb->setDetectCollisions(false);
    }
  }
  setActorComponents(true);
}

void RagdollToggle::EnableRagDoll() {
  Random& random = *services().random;
  const Vec3 at = transform().position();
  for (Transform* part : bodyParts) {
    Rigidbody* rb = part->gameObject().getComponent<Rigidbody>();
    if (!rb) continue;
    // Has to come before the force, as a kinematic body ignores forces.
    rb->setKinematic(false);
    rb->setDetectCollisions(true);
    rb->setDrag(kLooseDrag);
    const float scale = static_cast<float>(random.range(kMinForce, kForceEnd));
    // The push acts at this object's position, so a part away from it can also start to spin.
    rb->addForceAtPosition((Vec3(0, 1, 0) + random.insideUnitSphere()) * scale, at);
  }
  setActorComponents(false);
}

void RagdollToggle::setActorComponents(bool on) {
  const GameObject& o = gameObject();
  if (Animator* a = o.getComponent<Animator>()) a->setEnabled(on);
  if (NavMeshAgent* n = o.getComponent<NavMeshAgent>()) n->setEnabled(on);
  if (Agent* g = o.getComponent<Agent>()) g->setEnabled(on);
}

}  // namespace nl
