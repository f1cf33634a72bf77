// Trigger zones, food and hiding of the player: what entering and leaving a
// zone hands out or offers, and the eat, hide, leave-hiding, activate and
// deactivate buttons. Zones are told apart by the exact name of the
// trigger's object (an appended copy number is another name); food by its
// "Donut" tag. Collectables count once and vanish after a short delay.

#include <string>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "player/first_person_controller.h"
#include "player/hiding_cam.h"
#include "player/level_widgets.h"

namespace nl {

namespace {

constexpr float kKeyVanishDelay = 0.3f;   // s: the key stays a moment as it is taken
constexpr float kItemVanishDelay = 0.4f;  // s: task items and the loot
constexpr float kMealStamina = 25;        // one meal; the next frame clamps to the maximum

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

void setText(Text* t, std::string s) {
  if (t) t->text = std::move(s);
}

// The play-time elements that hiding takes off the screen and brings back,
// in that order; hudElement5 stays as it is.
template <class F>
void forHiddenElements(const LevelWidgets& ui, F&& fn) {
  for (GameObject* o : {ui.hudElement1, ui.hudElement3, ui.hudElement2, ui.hudElement4,
                        ui.hudElement7, ui.hudElement6})
    fn(o);
}

}  // namespace

// Each check runs on its own, in this order; one object may match several.
void FirstPersonController::onTriggerEnter(Collider& other) {
  if (!m_UiController) return;  // set-up failed; logged there
  LevelWidgets& ui = *m_UiController;
  GameObject& zone = other.gameObject();
  const std::string& name = zone.name();

  if (name == "Bed") {
    show(ui.hideButton, true);
    m_HidingPlace = zone.getComponent<HidingCam>();
  }
  if (name == "Key") {
    scene().destroy(zone, kKeyVanishDelay);
    show(ui.keyIcon, true);
    m_HasKey = true;
  }
  if (name == "ItemForActivate") {
    m_HasActivationItem = true;
    scene().destroy(zone, kItemVanishDelay);
    show(ui.itemIcon, true);
  }
  if (name == "ItemForDisactivate") {
    m_HasDeactivationItem = true;
    scene().destroy(zone, kItemVanishDelay);
    show(ui.itemIcon, true);
  }
  if (name == "Loot") {
    scene().destroy(zone, kItemVanishDelay);
    m_HasLoot = true;
    show(ui.itemIcon, true);
  }
  if (name == "ActivateObj" && !m_ObjectActivated && m_HasActivationItem)
    show(ui.activateButton, true);
  if (name == "DisActivateObj" && !m_ObjectDeactivated && m_HasDeactivationItem)
    show(ui.disActivateButton, true);
  if (name == "Home") HomeRule();
  // A food item can touch the capsule on two colliders, or again before its
  // removal at the end of the frame; it counts once.
  if (zone.compareTag("Donut") && !zone.destroyPending()) {
    m_FoodCount += 1;
    scene().destroy(zone);
    show(ui.eatButton, true);
    setText(ui.foodCountText, std::to_string(m_FoodCount));
  }
}

void FirstPersonController::onTriggerExit(Collider& other) {
  if (!m_UiController) return;
  LevelWidgets& ui = *m_UiController;
  const std::string& name = other.gameObject().name();
  if (name == "ActivateObj") show(ui.activateButton, false);
  if (name == "DisActivateObj") show(ui.disActivateButton, false);
  // While hiding, leaving the zone changes nothing: the player is still in the bed.
  if (name == "Bed" && !m_IsHidden) {
    show(ui.hideButton, false);
    m_HidingPlace = nullptr;
  }
}

void FirstPersonController::EatFood() {
  if (m_FoodCount >= 1) {
    m_FoodCount -= 1;
    m_Stamina += kMealStamina;
    if (m_EffectsSource && m_EatSound) m_EffectsSource->playOneShot(m_EatSound);
  }
  if (!m_UiController) return;
  // The counter keeps showing "0" after the last meal, as it does at level
  // start: a blank counter reads as a broken one.
  setText(m_UiController->foodCountText, std::to_string(m_FoodCount));
  if (m_FoodCount <= 0) show(m_UiController->eatButton, false);
}

void FirstPersonController::ActivateObject() {
  m_ObjectActivated = true;
  if (m_UiController) show(m_UiController->activateButton, false);
  ActivatedRule();
}

void FirstPersonController::DisActivateObject() {
  m_ObjectDeactivated = true;
  show(m_DeactivationTarget, false);
  if (m_UiController) show(m_UiController->disActivateButton, false);
  DeactivatedRule();
}

void FirstPersonController::Hide() {
  if (!m_HidingPlace) return;
  if (Time* t = services().time) t->setTimeScale(1);
  m_HidingPlace->ActivateHideCamera();
  m_IsHidden = true;
  if (!m_UiController) return;
  forHiddenElements(*m_UiController, [](GameObject* o) { show(o, false); });
  show(m_UiController->unHideButton, true);
  show(m_UiController->hideButton, false);
}

// The hide button is not offered again: the player leaves the bed zone and
// walks back in to hide once more.
void FirstPersonController::UnHide() {
  if (!m_HidingPlace) return;
  if (Time* t = services().time) t->setTimeScale(1);
  m_HidingPlace->DisActivateHideCamera();
  m_IsHidden = false;
  if (!m_UiController) return;
  show(m_UiController->unHideButton, false);
  forHiddenElements(*m_UiController, [](GameObject* o) { show(o, true); });
}

}  // namespace nl
