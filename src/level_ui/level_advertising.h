#pragma once
// Where the level's advertising joins the level interface. UIController calls
// `at` at each moment that carries an ad request; the level advertising
// (banners, interstitials, the rewarded ghost mode) implements it and
// installs itself once at start-up. Without one installed, no request is made.

namespace nl {

class UIController;

enum class AdMoment {
  LevelStartup,       ///< Level start, after the player look-up: banner hidden,
                      ///< rewarded ads loaded.
  TimedInterstitial,  ///< Level start, after the ghost-mode buttons are found:
                      ///< timed interstitial.
  WindowOpened,       ///< Right after a window was shown: banner request.
  WindowHidden,       ///< Right after a window was hidden: banner request.
  WindowClosed,       ///< A window was closed and the time scale is back at 1:
                      ///< interstitial.
  Restart,            ///< Restart, after the time scale is 1: interstitial request.
  ExitBanner,         ///< Leaving for the main menu, before anything else: banner
                      ///< request.
  ExitInterstitial,   ///< Leaving for the main menu, after the time scale is 1:
                      ///< interstitial.
  Continue,           ///< The next-level action, after the time scale is 1: rewarded
                      ///< video.
  // The level advertising's own operations, called by name on UIController.
  TimedShow,            ///< Show: the timed interstitial.
  Commercial,           ///< ShowCommercial: an interstitial, always.
  WatchRewardVideo,     ///< The ghost-mode offer (reward at once if ads are removed).
  ShowRewardAd,         ///< The ghost-mode offer: the rewarded video, no condition.
  LoadRewardEngineAd,   ///< Loads the engine rewarded video (also its retry).
  LoadMediationReward,  ///< Loads the mediation rewarded ad (also its retry).
};

class LevelAdvertising {
 public:
  virtual ~LevelAdvertising() = default;
  virtual void at(AdMoment moment, UIController& ui) = 0;
};

/// Installs the level advertising for the run (not owned); null removes it.
void setLevelAdvertising(LevelAdvertising* ads);
/// The installed level advertising, or null.
LevelAdvertising* levelAdvertising();

}  // namespace nl
