// Throwing: a thrown object that reaches the enemy faster than 2.8 m/s
// stuns it for a few seconds. The throw's impulse is (10 fx, fy + 5, 10 fz)
// times the meter value, so the bot picks the meter value and pitch whose
// arc meets the enemy, holds the throw button until the meter shows it and
// lets go.

#include <cmath>

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/safety_behaviours.h"
#include "platform/ui/slider.h"
#include "player/first_person_controller.h"

namespace nl {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMeterStep = 0.07f;  // the meter's rise per frame
constexpr float kMeterTop = 2.3f;
constexpr float kHandBelowEye = 0.25f;

}  // namespace

bool ThrowAtEnemy::aim(float distance, float rise, float& force, float& pitch) {
  // The throw that reaches it soonest, charging the meter included, before a
  // running enemy is upon the player, and still fast enough to stun.
  constexpr float kMeterRate = kMeterStep * 60;  // meter value per second
  float soonest = 1e9f;
  bool found = false;
  for (float f = 4 * kMeterStep; f <= kMeterTop - kMeterStep; f += kMeterStep) {
    for (float p = -60; p <= 20; p += 2.5f) {
      const float r = glm::radians(p);
      const float vh = 10 * f * std::cos(r);
      const float vy = f * (std::sin(r) + 5);
      if (vh < 1e-3f) continue;
      const float t = distance / vh;
      const float y = vy * t - 0.5f * kGravity * t * t;
      const float vyAt = vy - kGravity * t;
      if (std::sqrt(vh * vh + vyAt * vyAt) < 4) continue;
      if (std::abs(y - rise) > 0.35f) continue;  // outside the enemy's body
      const float arrives = f / kMeterRate + t;
      if (arrives < soonest) {
        soonest = arrives;
        force = f;
        pitch = p;
        found = true;
      }
    }
  }
  return found;
}

void ThrowAtEnemy::exit(BotContext& c) {
  c.pad.hold("rightshoulder", false);
}

void ThrowAtEnemy::tick(BotContext& c) {
  const FirstPersonController& p = c.senses.player();
  const EnemyNotice& e = c.senses.enemy();
  c.steer.stop(c);
  const Vec3 eye = c.senses.eye();
  const Vec3 target = e.position + Vec3(0, 0.3f, 0);
  const Vec3 d = target - eye;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (!p.m_IsHolding) {
    // Thrown: watch it land.
    c.steer.lookAt(c, target);
    return;
  }
  if (!charging_) {
    if (!aim(flat, d.y + kHandBelowEye, force_, pitch_)) {
      // Too near or too far for an arc: throw flat and hard.
      force_ = kMeterTop - kMeterStep;
      pitch_ = -30;
    }
  }
  c.steer.turnTo(c, headingOf(d), pitch_);
  const bool aimed = std::abs(turnBetween(c.senses.yaw(), headingOf(d))) < 4 &&
                     std::abs(c.senses.pitch() - pitch_) < 4;
  if (!charging_) {
    if (aimed && p.m_IsHolding && c.senses.buttonShown("DropButton")) {
      c.pad.hold("rightshoulder", true);
      charging_ = true;
    }
    return;
  }
  const Slider* meter = p.m_ThrowForceSlider;
  // One frame passes between letting go and the game reading it.
  if (!meter || meter->value() + kMeterStep >= force_) {
    c.pad.hold("rightshoulder", false);
    charging_ = false;
    releasedAt_ = c.senses.now();
    ++c.stats.throws;
  }
}

}  // namespace nl
