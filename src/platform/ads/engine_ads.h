#pragma once
// The engine's own ad SDK as the game sees it: initialise with a game
// identifier, load and show placements reporting to listeners, and one
// banner. Every callback comes on the main thread, from the SDK's frame tick,
// never from inside the call that asked for it.

#include <functional>
#include <string>
#include <string_view>

#include "platform/ads/ad_types.h"

namespace nl {

class EngineAdsInitializationListener {
 public:
  virtual ~EngineAdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(EngineAdsInitError error, const std::string& message) = 0;
};

class EngineAdsLoadListener {
 public:
  virtual ~EngineAdsLoadListener() = default;
  virtual void OnEngineAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnEngineAdsFailedToLoad(const std::string& placementId, EngineAdsLoadError error,
                                       const std::string& message) = 0;
};

class EngineAdsShowListener {
 public:
  virtual ~EngineAdsShowListener() = default;
  virtual void OnEngineAdsShowFailure(const std::string& placementId, EngineAdsShowError error,
                                      const std::string& message) = 0;
  virtual void OnEngineAdsShowStart(const std::string& placementId) = 0;
  virtual void OnEngineAdsShowClick(const std::string& placementId) = 0;
  virtual void OnEngineAdsShowComplete(const std::string& placementId,
                                       ShowCompletionState state) = 0;
};

/// Banner load callbacks; each should capture a checked handle of its owner.
struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};
/// Banner show callbacks (clicked, hidden, shown).
struct BannerOptions {
  std::function<void()> clickCallback;
  std::function<void()> hideCallback;
  std::function<void()> showCallback;
};

class EngineAds {
 public:
  virtual ~EngineAds() = default;

  virtual void initialize(const std::string& gameId, bool testMode,
                          ListenerHandle<EngineAdsInitializationListener> listener) = 0;
  [[nodiscard]] virtual bool isInitialized() const = 0;
  virtual void load(const std::string& placementId,
                    ListenerHandle<EngineAdsLoadListener> listener) = 0;
  virtual void show(const std::string& placementId,
                    ListenerHandle<EngineAdsShowListener> listener) = 0;
  /// A show whose outcome is reported to nobody.
  virtual void show(const std::string& placementId) = 0;

  // The banner.
  virtual void setBannerPosition(BannerPosition position) = 0;
  virtual void loadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
  virtual void showBanner(const std::string& placementId, BannerOptions options) = 0;
  /// Hides the banner; with `destroy` it must be loaded again before the next show.
  virtual void hideBanner(bool destroy = false) = 0;
  [[nodiscard]] virtual bool isBannerLoaded() const = 0;
};

}  // namespace nl
