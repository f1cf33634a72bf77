#pragma once
// The level's advertising as the level interface sees it: the banner and
// interstitial requests that go with its windows and exits, the timed
// interstitial, and the ghost-mode offer (GhostModeAds). Banner and
// interstitial requests go to ADManager::instance; a run without one (a level
// started on its own) requests nothing.

#include "level_ui/level_advertising.h"

namespace nl {

class ADManager;
class GhostModeAds;

class LevelAds final : public LevelAdvertising {
 public:
  void at(AdMoment moment, UIController& ui) override;

  /// The ghost-mode half of a level interface, or null before its level start.
  static GhostModeAds* ghostModeOf(const UIController& ui);
};

/// The run's level advertising (one for the whole run; it keeps no state).
LevelAds& levelAds();

}  // namespace nl
