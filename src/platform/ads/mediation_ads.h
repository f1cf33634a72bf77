#pragma once
// The mediation ad SDK as the game sees it: an SDK key, banners,
// interstitials and rewarded ads by ad unit, readiness queries, and event
// streams the game subscribes to. Events are raised on the main thread, from
// the SDK's frame tick. Each handler gets the ad unit first.

#include <string>
#include <string_view>

#include "platform/ads/ad_types.h"
#include "platform/core/math.h"

namespace nl {

class MediationAds {
 public:
  virtual ~MediationAds() = default;

  virtual void setSdkKey(const std::string& key) = 0;
  /// Starts the SDK (no ad-unit list); `onSdkInitialized` follows.
  virtual void initializeSdk() = 0;
  [[nodiscard]] virtual bool isInitialized() const = 0;

  // Banners.
  virtual void createBanner(const std::string& adUnit, BannerPosition position) = 0;
  /// Linear RGBA behind the banner. [0, 1] per channel
  virtual void setBannerBackgroundColor(const std::string& adUnit, Vec4 color) = 0;
  virtual void showBanner(const std::string& adUnit) = 0;
  virtual void hideBanner(const std::string& adUnit) = 0;

  // Interstitials.
  virtual void loadInterstitial(const std::string& adUnit) = 0;
  [[nodiscard]] virtual bool isInterstitialReady(const std::string& adUnit) const = 0;
  virtual void showInterstitial(const std::string& adUnit) = 0;

  // Rewarded ads.
  virtual void loadRewardedAd(const std::string& adUnit) = 0;
  [[nodiscard]] virtual bool isRewardedAdReady(const std::string& adUnit) const = 0;
  virtual void showRewardedAd(const std::string& adUnit) = 0;

  AdEvent<> onSdkInitialized;

  AdEvent<const std::string&> onInterstitialLoaded;
  AdEvent<const std::string&, int> onInterstitialLoadFailed;     ///< (unit, error code)
  AdEvent<const std::string&, int> onInterstitialDisplayFailed;  ///< (unit, error code)
  AdEvent<const std::string&> onInterstitialHidden;

  AdEvent<const std::string&, const MediationAdInfo&> onRewardedLoaded;
  AdEvent<const std::string&, const MediationErrorInfo&> onRewardedLoadFailed;
  AdEvent<const std::string&, const MediationAdInfo&> onRewardedDisplayed;
  AdEvent<const std::string&, const MediationAdInfo&> onRewardedClicked;
  AdEvent<const std::string&, const MediationAdInfo&> onRewardedRevenuePaid;
  AdEvent<const std::string&, const MediationAdInfo&> onRewardedHidden;
  AdEvent<const std::string&, const MediationErrorInfo&, const MediationAdInfo&>
      onRewardedDisplayFailed;
  AdEvent<const std::string&, const MediationReward&, const MediationAdInfo&> onRewardedReceived;
};

}  // namespace nl
