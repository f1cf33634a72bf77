/*
 * Maps each advertising moment of a level to an ad action. Banners and interstitials go through
 * the shared ADManager, while the level's own rewarded ads go to a GhostModeAds component on the
 * interface's object. LevelStartup has to come first, since it creates that component; before it,
 * the rewarded moments do nothing.
 */
#include "ads/level_ads.h"

#include "ads/ad_manager.h"
#include "ads/ghost_mode_ads.h"
#include "level_ui/ui_controller.h"
#include "platform/ads/ad_services.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"

namespace nl {

namespace {

constexpr float kFirstTimedAd = 120;  // s of game time after level start
constexpr float kTimedAdPeriod = 300;

// Returns null with one warning per run when no service exists, for example when a level runs
// without the start scene.
ADManager* adService() {
  ADManager* m = ADManager::instance;
  if (!m) {
    static bool told = false;
    if (!told)
      log::warn("level advertising: no ad service (the start scene makes it); no ads requested");
    told = true;
  }
  return m;
}

void showBanner() {
  if (ADManager* m = adService()) m->ShowBanner();
}
void hideBanner() {
  if (ADManager* m = adService()) m->HideBanner();
}
void interstitial() {
  if (ADManager* m = adService()) m->ShowSimpleAd();
}
// Adds the remote switch to the removal check already made in ShowSimpleAd().
void interstitialUnlessSwitchedOff() {
  if (!ADManager::adsSwitchedOff) interstitial();
}

}  // namespace

LevelAds& levelAds() {
  static LevelAds ads;
  return ads;
}

GhostModeAds* LevelAds::ghostModeOf(const UIController& ui) {
  return ui.gameObject().getComponent<GhostModeAds>();
}

void LevelAds::at(AdMoment moment, UIController& ui) {
  GhostModeAds* ghost = ghostModeOf(ui);
  switch (moment) {
    case AdMoment::LevelStartup:
      hideBanner();
      // The unit id must be set before InitializeRewardedAds1(), which loads an ad with it.
      if (AdServices* a = ui.services().ads)
        UIController::rewardedAdUnitId = a->settings().levelRewardedAdUnit;
      // A component already on the object is reused, not added twice.
      if (!ghost) {
        ghost = &ui.gameObject().addComponent<GhostModeAds>();
        ghost->attach(ui);
      }
      ghost->LoadRewardEngineAd();
      ghost->InitializeRewardedAds1();
      return;
    case AdMoment::TimedInterstitial:
      // With these values "Show" is due 120, 420 and 720 s after this call, and so on.
      ui.invokeRepeating("Show", kFirstTimedAd, kTimedAdPeriod);
      return;
    case AdMoment::WindowOpened:
    case AdMoment::ExitBanner:
      showBanner();
      return;
    case AdMoment::WindowHidden:
      hideBanner();
      return;
    case AdMoment::WindowClosed:
    case AdMoment::ExitInterstitial:
    case AdMoment::TimedShow:
      interstitialUnlessSwitchedOff();
      return;
    case AdMoment::Restart:
    case AdMoment::Commercial:
      // Does not look at the remote switch; only the removal key can hold this interstitial back.
      interstitial();
      return;
    case AdMoment::Continue:
      if (ADManager* m = adService()) m->ShowRewardedVideo();
      return;
    case AdMoment::WatchRewardVideo:
      if (ghost) ghost->WatchRewardVideo();
      return;
    case AdMoment::ShowRewardAd:
      if (ghost) ghost->ShowRewardAd();
      return;
    case AdMoment::LoadRewardEngineAd:
      if (ghost) ghost->LoadRewardEngineAd();
      return;
    case AdMoment::LoadMediationReward:
      if (ghost) ghost->LoadMediationReward();
      return;
  }
}

}  // namespace nl
