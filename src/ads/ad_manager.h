#pragma once
// The game's single ad service, on an object of the start scene that is kept
// across every scene load. It drives both ad SDKs (the engine's first, the
// mediation SDK as the second source), asks the remote switch page once per
// run whether ads are off, retries failed loads with back-off and honours
// the persisted "AdsRemoved" key. Callers use ShowBanner, HideBanner,
// ShowSimpleAd and ShowRewardedVideo through ADManager::instance.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ads/ad_types.h"
#include "platform/ads/engine_ads.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class AdServices;
class MediationAds;

class ADManager : public Component,
                  public EngineAdsInitializationListener,
                  public EngineAdsLoadListener,
                  public EngineAdsShowListener {
 public:
  static constexpr std::string_view kTypeName = "ADManager";
  static void describe(TypeBuilder<ADManager>& b);

  /// 1 after HideBanner, 0 after ShowBanner: while 1 no banner is loaded or
  /// shown by the load callbacks. [0, 1]
  std::int32_t bannerHidden = 0;
  /// The live ad service; null until the first one is made (and after it is gone).
  static inline ADManager* instance = nullptr;
  /// https address of the remote switch page; from the ad settings.
  static inline std::string switchPageUrl;
  /// Set once per run by the remote check: banners off, callers skip interstitials.
  static inline bool adsSwitchedOff = false;
  /// The engine ad SDK's game identifier; from the scene, else from the ad settings.
  std::string gameId;
  static inline std::string interstitialPlacement = "Interstitial_Android";
  static inline std::string rewardedPlacement = "Rewarded_Android";
  /// Engine banner position, 0 to 6 (top-left ... centre). Default bottom-left.
  BannerPosition _bannerPosition = BannerPosition::BottomLeft;
  static inline std::string bannerPlacement = "Banner_Android";
  /// Mediation ad units, 16 lowercase hex digits each; from the ad settings.
  static inline std::string rewardedAdUnit;
  static inline std::string interstitialAdUnit;
  std::int32_t interstitialRetryAttempt = 0;       ///< Mediation interstitial failures. [>= 0]
  std::int32_t rewardedRetryAttempt = 0;           ///< Mediation rewarded failures. [>= 0]
  std::int32_t interstitialVideoRetryAttempt = 0;  ///< Engine interstitial failures. [>= 0]
  std::int32_t rewardedVideoRetryAttempt = 0;      ///< Engine rewarded failures. [>= 0]
  static inline std::string bannerAdUnit;

  // Operations for callers.
  void ShowBanner();
  void HideBanner();
  void ShowSimpleAd();
  void ShowAd();
  void ShowRewardedVideo();
  void ShowRewardAd();
  static void ShowMediationInter();
  void LoadEngineInterAd();
  void LoadEngineRewardAd();
  void LoadEngineBanner();
  void ShowEngineBannerAd();
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void LoadMediationInter();
  void LoadMediationReward();

  // Engine ad SDK callbacks.
  void OnInitializationComplete() override;
  void OnInitializationFailed(EngineAdsInitError error, const std::string& message) override;
  void OnEngineAdsAdLoaded(const std::string& placementId) override;
  void OnEngineAdsFailedToLoad(const std::string& placementId, EngineAdsLoadError error,
                               const std::string& message) override;
  void OnEngineAdsShowFailure(const std::string& placementId, EngineAdsShowError error,
                              const std::string& message) override;
  void OnEngineAdsShowStart(const std::string& placementId) override;
  void OnEngineAdsShowClick(const std::string& placementId) override;
  void OnEngineAdsShowComplete(const std::string& placementId, ShowCompletionState state) override;
  void OnEngineBannerLoaded();
  void OnEngineBannerError(const std::string& message);

  // Mediation SDK handlers.
  void OnMediationInterLoaded(const std::string& adUnit);
  void OnMediationInterLoadFailed(const std::string& adUnit, int errorCode);
  void OnMediationInterDisplayFailed(const std::string& adUnit, int errorCode);
  void OnMediationInterHidden(const std::string& adUnit);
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

  /// The remote check: one GET of the switch page, then the switch.
  Sequence CheckRemoteSwitch();

  /// A duplicate that removed itself at creation.
  [[nodiscard]] bool removed() const { return removed_; }

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  [[nodiscard]] AdServices* ads() const;
  [[nodiscard]] bool adsRemoved() const;

  bool removed_ = false;
  int rewardReceivedSub_ = 0;
};

/// Whether the switch page may be asked: an https address, or a page on this
/// machine (a local test server, which nothing on the way can change).
[[nodiscard]] bool isAllowedSwitchPage(std::string_view url);

}  // namespace nl
