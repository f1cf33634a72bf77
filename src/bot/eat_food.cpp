// Eating: a meal gives 25 stamina, so the bot eats when stamina runs low
// and it carries food, most of all while it runs.

#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/safety_behaviours.h"
#include "player/first_person_controller.h"

namespace nl {

namespace {

constexpr float kLowStamina = 30;

}  // namespace

bool EatFood::wanted(BotContext& c) {
  const FirstPersonController& p = c.senses.player();
  return p.m_FoodCount > 0 && p.m_Stamina < kLowStamina && c.senses.buttonShown("EatButton");
}

void EatFood::tick(BotContext& c) {
  if (wanted(c)) c.pad.tap("north");
}

}  // namespace nl
