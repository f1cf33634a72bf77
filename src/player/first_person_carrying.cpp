// Carrying and throwing of the player: the pick probe, picking up, the carry
// follow, the throw charge and the throw.

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "player/first_person_controller.h"
#include "player/level_widgets.h"

namespace nl {

namespace {

constexpr float kPickReach = 2.8f;  // m along the look ray

// Rigid-body settings while carried: heavy damping and no weight, so the
// object hangs at the hand yet still collides with the house.
constexpr float kCarriedAngularDrag = 10;
constexpr float kCarriedDrag = 10;
constexpr float kCarriedMass = 0;
// And after a throw: a plain loose object.
constexpr float kThrownAngularDrag = 0;
constexpr float kThrownDrag = 0.05f;
constexpr float kThrownMass = 1;

constexpr float kFollowSpeed = 3;        // m/s back towards the hand point
constexpr float kSnapDistance = 3;       // m; knocked this far, it is put back at once
constexpr float kRotationRate = 1.5f;    // slerp factor per second of game time
constexpr float kSamePosition = 1e-10f;  // squared m
constexpr float kSameRotation = 0.999999f;

constexpr float kMeterMax = 2.3f;
constexpr float kMeterStep = 0.07f;  // meter change per step
// One step per 1/60 s of game time: the sweep was tuned on 60 Hz phones and
// must take the same 1.1 s at any frame rate.
constexpr double kMeterStepTime = 1.0 / 60.0;  // s
// Frame times add up with rounding error; a step owed within this share of
// its time is taken now rather than a frame late.
constexpr double kMeterStepSlack = 1e-3;

constexpr float kThrowHorizontalGain = 10;
constexpr float kThrowLift = 5;

template <class T>
void setShown(T* widget, bool shown) {
  if (widget) widget->gameObject().setActive(shown);
}

}  // namespace

void FirstPersonController::ProbePickable() {
  const PhysicsWorld* world = services().physics;
  Button* pick = m_UiController ? m_UiController->pickButton : nullptr;
  if (!world || !pick) return;
  const auto hit = world->raycast(m_LookRay.origin, m_LookRay.direction, kPickReach, LayerMask{},
                                  TriggerMode::Ignore);
  m_LookHit = hit ? *hit : RaycastHit{};
  if (m_IsHolding) return;
  // The button stands for what is in view: looking away (to a wall, a door
  // or the sky) drops the candidate, so the use key never takes an object
  // the player no longer sees.
  if (!hit || !hit->gameObject().compareTag("Pick")) {
    m_PickedObject = nullptr;
    setShown(pick, false);
    pick->removeAllClickListeners();
    m_PickListenerAdded = false;
    return;
  }
  GameObject& target = hit->gameObject();
  m_PickedObject = &target;
  setShown(pick, true);
  if (!m_PickListenerAdded) {
    pick->addClickListener([self = Ref<FirstPersonController>(this)] {
      if (FirstPersonController* p = self.get()) p->PickUp();
    });
    m_PickListenerAdded = true;
  }
}

void FirstPersonController::PickUp() {
  if (!m_PickedObject || !m_HandPoint) {
    log::warn("player: pick-up without a candidate object or a hand point");
    return;
  }
  GameObject& picked = *m_PickedObject;
  if (Rigidbody* body = picked.getComponent<Rigidbody>()) {
    body->setAngularDrag(kCarriedAngularDrag);
    body->setDrag(kCarriedDrag);
    body->setUseGravity(false);
    body->setMass(kCarriedMass);
  }
  m_IsHolding = true;
  Transform& t = picked.transform();
  t.setPosition(m_HandPoint->position());
  t.setLocalRotation(m_HandPoint->rotation());
  t.setParent(m_HandPoint->parent(), true);

  m_PickListenerAdded = false;
  Button* pick = m_UiController ? m_UiController->pickButton : nullptr;
  if (pick) pick->removeAllClickListeners();
  setShown(pick, false);
  if (m_UiController) setShown(m_UiController->dropButton, true);
  setShown(m_ThrowForceSlider, false);
}

// Acts only while the hand point's parent holds exactly the hand point and
// one carried object; the physics keeps simulating the object, and this
// pulls it back whenever something knocked it off the hand.
void FirstPersonController::CarryFollow() {
  if (!m_HandPoint || transform().childCount() == 0) return;
  const Transform& holder = *transform().child(0);
  if (holder.childCount() != 2) return;
  Transform& carried = holder.child(0) == m_HandPoint ? *holder.child(1) : *holder.child(0);

  const Vec3 hand = m_HandPoint->position();
  const Quat handRotation = m_HandPoint->rotation();
  const Vec3 offset = carried.position() - hand;
  if (glm::dot(offset, offset) < kSamePosition &&
      glm::dot(carried.rotation(), handRotation) > kSameRotation)
    return;

  carried.setPosition(moveTowards(carried.position(), hand, kFollowSpeed * time().deltaTime()));
  // The factor grows with the time since the run began, so after the first
  // two thirds of a second the object simply takes the hand's rotation.
  const float factor = clampf(kRotationRate * static_cast<float>(time().time()), 0, 1);
  carried.setRotation(glm::slerp(carried.rotation(), handRotation, factor));
  if (glm::distance(carried.position(), hand) >= kSnapDistance) {
    carried.setPosition(hand);
    carried.setRotation(handRotation);
  }
}

void FirstPersonController::DropButtonDown() {
  if (m_IsCharging) return;
  if (!m_ThrowForceSlider) {
    log::warn("player: the drop button was pressed without a throw meter");
    return;
  }
  m_ChargeRoutine = startSequence(ChargeThrowSequence());
  setShown(m_ThrowForceSlider, true);
}

Sequence FirstPersonController::ChargeThrowSequence() {
  m_IsCharging = true;
  Slider& meter = *m_ThrowForceSlider;
  meter.setValue(0);
  bool goup = true;
  double owed = 0;  // game time not yet turned into steps (s)
  for (;;) {
    co_await NextFrame{};
    owed += time().deltaTime();
    const int steps = static_cast<int>(std::floor(owed / kMeterStepTime + kMeterStepSlack));
    owed = std::max(0.0, owed - steps * kMeterStepTime);
    for (int i = 0; i < steps; ++i) {
      if (goup) {
        meter.setValue(meter.value() + kMeterStep);
        if (meter.value() >= kMeterMax) {
          goup = false;
          // The top stays up for the rest of this frame, so a full-force
          // throw can be caught at any frame rate, not only at 60 Hz and above.
          owed = 0;
          break;
        }
      } else {
        meter.setValue(meter.value() - kMeterStep);
        // At the bottom the sweep starts again from 0, held there for the
        // rest of the frame like the top.
        if (meter.value() <= 0) {
          meter.setValue(0);
          goup = true;
          owed = 0;
          break;
        }
      }
    }
  }
}

void FirstPersonController::DropButtonUp() {
  stopSequence(m_ChargeRoutine);
  m_IsCharging = false;
  if (m_ThrowForceSlider) m_ThrowForce = m_ThrowForceSlider->value();
  setShown(m_ThrowForceSlider, false);
  ThrowHeld();
}

void FirstPersonController::ThrowHeld() {
  // Without something in hand the candidate under the look ray would be
  // flung from where it lies.
  if (!m_IsHolding || !m_PickedObject) {
    log::warn("player: a throw with nothing carried is ignored");
    return;
  }
  GameObject& thrown = *m_PickedObject;
  Rigidbody* body = thrown.getComponent<Rigidbody>();
  if (body) {
    body->setUseGravity(true);
    body->setMass(kThrownMass);
    body->setDrag(kThrownDrag);
    body->setAngularDrag(kThrownAngularDrag);
  }
  m_IsHolding = false;
  if (m_EffectsSource && m_ThrowSound) m_EffectsSource->playOneShot(m_ThrowSound);
  thrown.transform().setParent(nullptr, true);
  if (body && m_PlayerCamera) {
    const Vec3 f = m_PlayerCamera->transform().forward();
    body->addImpulse(
        Vec3(f.x * kThrowHorizontalGain, f.y + kThrowLift, f.z * kThrowHorizontalGain) *
        m_ThrowForce);
  }
  m_PickListenerAdded = false;
  if (m_UiController) setShown(m_UiController->dropButton, false);
}

}  // namespace nl
