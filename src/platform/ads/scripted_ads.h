#pragma once
// A scripted stand-in for both ad SDKs, for tests: every call is recorded,
// nothing happens by itself, and the test decides each outcome (a load
// succeeds or fails, a show completes, is skipped or fails, a mediation
// event fires). Outcomes are delivered like the real thing: queued and run
// by the frame tick on the main thread, never inside the call.
//
//   ScriptedAds ads(settings, engine.time());
//   engine.addSubsystem(ads);
//   engine.services().ads = &ads.services();
//   ...
//   ads.engine().finishLoad("Rewarded_Android", false);
//   engine.step(dt);  // OnEngineAdsFailedToLoad reaches the listener now

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/ad_services.h"
#include "platform/ads/main_thread_queue.h"
#include "platform/core/engine.h"

namespace nl {

class ScriptedEngineAds final : public EngineAds {
 public:
  explicit ScriptedEngineAds(MainThreadQueue& queue) : queue_(queue) {}

  void initialize(const std::string& gameId, bool testMode,
                  ListenerHandle<EngineAdsInitializationListener> listener) override;
  bool isInitialized() const override { return initialized_; }
  void load(const std::string& placementId,
            ListenerHandle<EngineAdsLoadListener> listener) override;
  void show(const std::string& placementId,
            ListenerHandle<EngineAdsShowListener> listener) override;
  void show(const std::string& placementId) override;
  void setBannerPosition(BannerPosition position) override;
  void loadBanner(const std::string& placementId, BannerLoadOptions options) override;
  void showBanner(const std::string& placementId, BannerOptions options) override;
  void hideBanner(bool destroy) override;
  bool isBannerLoaded() const override { return bannerLoaded_; }

  // Script.
  void finishInitialization(bool ok);
  /// Reports the pending loads of a placement to their listeners.
  void finishLoad(const std::string& placementId, bool ok,
                  EngineAdsLoadError error = EngineAdsLoadError::NoFill);
  /// Ends the open shows of a placement (listeners get the completion).
  void finishShow(const std::string& placementId, ShowCompletionState state);
  /// Reports the open shows of a placement as failed.
  void failShow(const std::string& placementId,
                EngineAdsShowError error = EngineAdsShowError::NotReady);
  void finishBannerLoad(bool ok);

  /// Every call so far, as "load Rewarded_Android", "show Interstitial_Android",
  /// "show-unreported Rewarded_Android", "loadBanner Banner_Android",
  /// "showBanner Banner_Android", "hideBanner", "setBannerPosition 3",
  /// "initialize" (the game id is not recorded).
  std::vector<std::string> calls;
  [[nodiscard]] int count(std::string_view call) const;
  std::string lastGameId;  ///< Only so a test can check it came from the settings.
  bool lastTestMode = true;
  bool bannerShown = false;
  BannerPosition bannerPosition = BannerPosition::BottomLeft;

 private:
  MainThreadQueue& queue_;
  bool initialized_ = false;
  bool bannerLoaded_ = false;
  ListenerHandle<EngineAdsInitializationListener> initListener_;
  std::map<std::string, std::vector<ListenerHandle<EngineAdsLoadListener>>> loads_;
  std::map<std::string, std::vector<ListenerHandle<EngineAdsShowListener>>> shows_;
  std::vector<BannerLoadOptions> bannerLoads_;
};

class ScriptedMediationAds final : public MediationAds {
 public:
  explicit ScriptedMediationAds(MainThreadQueue& queue) : queue_(queue) {}

  void setSdkKey(const std::string& key) override;
  void initializeSdk() override;
  bool isInitialized() const override { return initialized_; }
  void createBanner(const std::string& adUnit, BannerPosition position) override;
  void setBannerBackgroundColor(const std::string& adUnit, Vec4 color) override;
  void showBanner(const std::string& adUnit) override;
  void hideBanner(const std::string& adUnit) override;
  void loadInterstitial(const std::string& adUnit) override;
  bool isInterstitialReady(const std::string& adUnit) const override;
  void showInterstitial(const std::string& adUnit) override;
  void loadRewardedAd(const std::string& adUnit) override;
  bool isRewardedAdReady(const std::string& adUnit) const override;
  void showRewardedAd(const std::string& adUnit) override;

  // Script (each delivered at the next tick).
  void setInterstitialReady(const std::string& adUnit, bool ready);
  void setRewardedReady(const std::string& adUnit, bool ready);
  void finishInterstitialLoad(const std::string& adUnit, bool ok);
  void finishRewardedLoad(const std::string& adUnit, bool ok);
  /// A shown rewarded ad grants its reward, then closes.
  void rewardAndClose(const std::string& adUnit);
  void closeRewarded(const std::string& adUnit);
  void failRewardedDisplay(const std::string& adUnit);

  /// "loadInterstitial", "showInterstitial", "loadRewarded", "showRewarded",
  /// "createBanner", "showBanner", "hideBanner", "setBannerBackgroundColor",
  /// "setSdkKey", "initialize", each followed by " " and the ad unit where one is given.
  std::vector<std::string> calls;
  [[nodiscard]] int count(std::string_view call) const;
  std::string lastSdkKey;
  Vec4 lastBannerColor{0};
  std::set<std::string> bannersShown;

 private:
  MainThreadQueue& queue_;
  bool initialized_ = false;
  std::set<std::string> interReady_, rewardReady_;
};

/// Both scripted SDKs with their queue and a services record for services().ads.
class ScriptedAds : public Subsystem {
 public:
  explicit ScriptedAds(AdSettings settings = {})
      : settings_(std::move(settings)), services_(engine_, mediation_, settings_) {}

  ScriptedEngineAds& engine() { return engine_; }
  ScriptedMediationAds& mediation() { return mediation_; }
  AdServices& services() { return services_; }
  AdSettings& settings() { return settings_; }
  MainThreadQueue& queue() { return queue_; }

  /// Delivers everything scripted so far.
  void beginFrame() override { queue_.drain(1e300); }

 private:
  MainThreadQueue queue_;
  AdSettings settings_;
  ScriptedEngineAds engine_{queue_};
  ScriptedMediationAds mediation_{queue_};
  AdServices services_;
};

}  // namespace nl
