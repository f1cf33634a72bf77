/*
 * Runs the loading screen from creation to the level change. awake prepares the banner, music
 * volume and hint, then starts a timed sequence that moves the bar and ends by loading the level.
 * The sequence and the ShowCommercial operation share commercialShown, so a request from the
 * operation keeps the sequence from adding its own.
 */
#include "menus/load_game.h"

#include <string>

#include "menus/main_menu_script.h"
#include "menus/menu_ads.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/ui/image.h"
#include "prefs/prefs.h"

namespace nl {

void LoadGame::describe(TypeBuilder<LoadGame>& b) {
  b.field("progressFill", &LoadGame::progressFill)
      .required()
      .field("hints", &LoadGame::hints)
      .required()
      .op("ShowCommercial", &LoadGame::ShowCommercial);
}

void LoadGame::awake() {
  menu_ads::showBanner();
  audioSource = gameObject().getComponent<AudioSource>();
  if (audioSource) audioSource->setVolume(prefs::get(services(), prefs::kMusicVolume));
  ShowHint();
  commercialShown = false;
  progressFill->setFillAmount(0);
  startSequence(LoadingSequence());
}

void LoadGame::ShowHint() {
  for (GameObject* h : hints) h->setActive(false);
  if (hints.empty()) {
    log::warn("LoadGame: the loading screen has no hints to show");
    return;
  }
  // The upper bound is exclusive: three hints give 0, 1 or 2. The early return above keeps the
  // range from being empty.
  hintIndex = services().random->range(0, static_cast<int>(hints.size()));
  hints[static_cast<std::size_t>(hintIndex)]->setActive(true);
}

void LoadGame::ShowCommercial() {
  commercialShown = true;
  menu_ads::showSimpleAd();
}

Sequence LoadGame::LoadingSequence() {
  Random& random = *services().random;
  // Steps of 0.15 to 0.22 need five to seven rounds to reach 0.99, so the waits add up to between
  // 4.5 and 20.3 s.
  while (progressFill->fillAmount() < kDoneFill) {
    co_await WaitSeconds{random.range(kMinWait, kMaxWait)};
    progressFill->setFillAmount(progressFill->fillAmount() + random.range(kMinStep, kMaxStep));
    if (!commercialShown && progressFill->fillAmount() >= kCommercialFill &&
        !menu_ads::adsSwitchedOff()) {
      commercialShown = true;
      menu_ads::showSimpleAd();
    }
  }
  menu_ads::hideBanner();
  // Level scenes are named by their number: level 3 loads scene "3".
  services().scenes->loadScene(std::to_string(MainMenuScript::levelToLoad));
}

}  // namespace nl
