/*
 * Turns the moment the player's chased flag goes on into a timed strength curve and feeds it to
 * the renderer while a run lasts. start() takes the flag's first value, update() compares it with
 * the last one seen and evaluates strengthAt() from the run's start time, and apply() passes the
 * result on.
 */
#include "level_ui/chase_vignette.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"
#include "player/first_person_controller.h"

namespace nl {

void ChaseVignette::describe(TypeBuilder<ChaseVignette>& b) {
  b.field("color", &ChaseVignette::color)
      .field("peak", &ChaseVignette::peak)
      .range(0, 1)
      .field("fadeIn", &ChaseVignette::fadeIn)
      .range(0, 5)
      .field("hold", &ChaseVignette::hold)
      .range(0, 5)
      .field("fadeOut", &ChaseVignette::fadeOut)
      .range(0, 5);
}

void ChaseVignette::start() {
  if (GameObject* p = scene().findWithTag("Player"))
    player_ = p->getComponent<FirstPersonController>();
  // A chase already on when the level starts is no news.
  wasChased_ = player_ && player_->m_IsChased;
}

float ChaseVignette::strengthAt(double t) const {
  if (t < 0) return 0;
  // A fadeIn of 0 never reaches this division, since t is at least 0 here.
  if (t < fadeIn) return peak * static_cast<float>(t / fadeIn);
  t -= fadeIn;
  if (t < hold) return peak;
  t -= hold;
  // With the default times, t = 1.05 s is 0.45 s into the fade: k is 0.5 and the strength 0.7 *
  // 0.25 = 0.175.
  if (t < fadeOut) {
    // Eased, so the last of the red leaves softly.
    const float k = 1.0f - static_cast<float>(t / fadeOut);
    return peak * k * k;
  }
  return 0;
}

void ChaseVignette::update() {
  const bool chased = player_ && player_->m_IsChased;
  const double now = time().time();
  if (chased && !wasChased_) {
    // The chase began during this frame: its first frame already shows it.
    running_ = true;
    startedAt_ = now - time().deltaTime();
  }
  wasChased_ = chased;
  if (running_) {
    strength_ = strengthAt(now - startedAt_);
    // Judged after the strength is taken, so the frame that ends the run still applies the
    // faded-out value.
    running_ = now - startedAt_ < fadeIn + hold + fadeOut;
    apply();
  }
}

void ChaseVignette::onDisable() {
  running_ = false;
  strength_ = 0;
  apply();
}

void ChaseVignette::apply() const {
  if (Renderer* r = services().renderer) r->setVignette(color, strength_);
}

}  // namespace nl
