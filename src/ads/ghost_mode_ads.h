#pragma once
// The rewarded ghost mode of a level, beside the level's UIController on the
// object "Canvas" (added at level start by the level advertising). It keeps
// one engine rewarded video and one mediation rewarded ad loading, shows them
// when the player asks, and on a reward sets the player's m_GhostMode and
// hides the offer buttons. It dies with its level: every subscription ends
// with it, and a late SDK callback finds it gone.

#include <array>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/engine_ads.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nl {

class AdServices;
class Scene;
class UIController;

class GhostModeAds : public Component, public EngineAdsLoadListener, public EngineAdsShowListener {
 public:
  /// The level interface this serves (on the same object).
  void attach(UIController& ui) { ui_ = &ui; }

  void LoadRewardEngineAd();
  void InitializeRewardedAds1();
  void LoadMediationReward();
  void WatchRewardVideo();
  void ShowRewardAd();

  // Engine ad SDK callbacks (for this component's own loads and shows).
  void OnEngineAdsAdLoaded(const std::string& placementId) override;
  void OnEngineAdsFailedToLoad(const std::string& placementId, EngineAdsLoadError error,
                               const std::string& message) override;
  void OnEngineAdsShowFailure(const std::string& placementId, EngineAdsShowError error,
                              const std::string& message) override;
  void OnEngineAdsShowStart(const std::string& placementId) override;
  void OnEngineAdsShowClick(const std::string& placementId) override;
  void OnEngineAdsShowComplete(const std::string& placementId, ShowCompletionState state) override;

  // Mediation SDK handlers.
  void OnMediationRewardLoaded(const std::string& adUnit, const MediationAdInfo& info);
  void OnMediationRewardLoadFailed(const std::string& adUnit, const MediationErrorInfo& error);
  void OnMediationRewardDisplayed(const std::string& adUnit, const MediationAdInfo& info);
  void OnMediationRewardClicked(const std::string& adUnit, const MediationAdInfo& info);
  void OnMediationRewardRevenuePaid(const std::string& adUnit, const MediationAdInfo& info);
  void OnMediationRewardHidden(const std::string& adUnit, const MediationAdInfo& info);
  void OnMediationRewardDisplayFailed(const std::string& adUnit, const MediationErrorInfo& error,
                                      const MediationAdInfo& info);
  void OnMediationRewardReceived(const std::string& adUnit, const MediationReward& reward,
                                 const MediationAdInfo& info);
  void OnLevelSceneUnloaded(const Scene& scene, int buildIndex);

  void onDestroy() override;

 private:
  [[nodiscard]] AdServices* ads() const;
  /// Sets ghost mode and hides the offer buttons (the start-tasks one only if asked).
  void grant(bool includingStartTasks);
  /// Tells the player that no video can be shown yet ("Video not ready yet").
  void notReady();

  UIController* ui_ = nullptr;
  /// Ids of the eight mediation subscriptions, in subscription order.
  std::array<int, 8> subs_{};
  int unloadedListener_ = 0;
};

}  // namespace nl
