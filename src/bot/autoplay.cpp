/*
 * Drives one bot from the frame loop: waits until the player is set up, starts the bot, ticks it
 * every frame and turns the level's end into a single stored result. Until then, a change of scene
 * drops the bot and the error and starts the wait again. Once the result is stored, frames only
 * wait to call quit.
 */
#include "bot/autoplay.h"

#include <fmt/format.h>

#include <iostream>

#include "bot/player_bot.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "player/first_person_controller.h"

namespace nl {

std::string autoplayLine(const AutoplayResult& r, std::uint64_t seed) {
  const char* what = r.outcome == AutoplayResult::Outcome::Won      ? "won in"
                     : r.outcome == AutoplayResult::Outcome::Caught ? "caught after"
                                                                    : "not won after";
  return fmt::format("autoplay level {} seed {}: {} {:.1f} s; chased {}, hid {}, stunned {}",
                     r.level, seed, what, r.seconds, r.chased, r.hid, r.stunned);
}

Autoplay::Autoplay(Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {}

Autoplay::~Autoplay() = default;

void Autoplay::report(AutoplayResult::Outcome outcome) {
  // The first outcome stands, so finish after a win changes nothing. Without a bot and its player
  // there is no level to report.
  if (result_ || !bot_ || !bot_->player()) return;
  AutoplayResult r;
  r.level = bot_->player()->m_LevelNumber;
  r.outcome = outcome;
  r.seconds = static_cast<float>(engine_.time().time() - startedAt_);
  r.chased = bot_->stats().chased;
  r.hid = bot_->stats().hid;
  r.stunned = bot_->stats().stunned;
  result_ = r;
  const std::string line = autoplayLine(r, options_.seed);
  log::info("{} (the bot was at: {})", line, bot_->behaviour());
  if (options_.print) std::cout << line << std::endl;
  bot_->releaseControls();
  // Play is measured in game time but the wait after it in unscaled time, so slowed or stopped
  // game time cannot hold it up: an end at 100 with lingerSeconds 6 quits from 106 on.
  endedAt_ = engine_.time().unscaledTime();
}

void Autoplay::beginFrame() {
  Scene* scene = engine_.scenes().activeScene();
  if (result_) {
    if (engine_.time().unscaledTime() - endedAt_ >= options_.lingerSeconds && options_.quit)
      options_.quit();
    return;
  }
  if (!scene) return;
  // The bot was built for the old scene, so a new one gets a fresh bot and a fresh try.
  if (scene != scene_) {
    scene_ = scene;
    bot_.reset();
    error_.clear();
  }
  if (!bot_) {
    GameObject* p = scene->findWithTag("Player");
    // A stored error blocks this branch and the start below, so the message appears once per
    // scene, not every frame.
    if (!p && error_.empty()) {
      error_ = "autoplay: scene '" + scene->name() +
               "' has no player to play; start it in a level (--scene 1 to 13)";
      log::error("{}", error_);
      std::cerr << "nightlatch: " << error_ << "\n";
      if (options_.quit) options_.quit();
      return;
    }
    const FirstPersonController* player = p ? p->getComponent<FirstPersonController>() : nullptr;
    // The player sets itself up before its first frame; play from then on.
    if (!player || !player->m_UiController || !error_.empty()) return;
    Navigation* nav = scene->services().navigation;
    Input* input = scene->services().input;
    if (!nav || !input) {
      error_ = "autoplay: this run has no navigation or input service";
    } else {
      bot_ = std::make_unique<PlayerBot>(*scene, *input);
      // An empty string means the bot started; otherwise it is dropped below before it can be
      // ticked.
      error_ = bot_->start(*nav);
    }
    if (!error_.empty()) {
      log::error("{}", error_);
      std::cerr << "nightlatch: " << error_ << "\n";
      bot_.reset();
      if (options_.quit) options_.quit();
      return;
    }
    startedAt_ = engine_.time().time();
  }
  const FirstPersonController* p = bot_->player();
  // A win is tested first, so it outranks being caught in the same frame.
  if (p->m_LevelWon) return report(AutoplayResult::Outcome::Won);
  if (p->m_IsCaught) return report(AutoplayResult::Outcome::Caught);
  bot_->tick(engine_.time().unscaledDeltaTime());
}

void Autoplay::finish() {
  if (!result_ && bot_) report(AutoplayResult::Outcome::NotWon);
}

}  // namespace nl
