/*
 * Stands in for both ad SDKs in tests, with the test deciding how each request ends. Requests are
 * written to calls as text, and the engine side also stores their listeners until a finish or fail
 * method answers them. Answers are posted to queue_, so callbacks and events run when the queue
 * does and not inside the call that caused them. On the mediation side, readiness lives in one set
 * for interstitials and one for rewarded ads, and a show uses it up.
 */
#include "platform/ads/scripted_ads.h"

#include <algorithm>

namespace nl {

namespace {

// Compares whole entries: after "load a", "load b", "load a", asking for "load a" gives 2 and
// asking for "load" gives 0.
int countOf(const std::vector<std::string>& calls, std::string_view call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

const MediationAdInfo kScriptedInfo{"Scripted", "", 0.01};

}  // namespace

// ---- engine SDK

void ScriptedEngineAds::initialize(const std::string& gameId, bool testMode,
                                   ListenerHandle<EngineAdsInitializationListener> listener) {
  calls.push_back("initialize");
  lastGameId = gameId;
  lastTestMode = testMode;
  // Only the latest listener is kept, unlike loads and shows, which collect theirs per placement.
  initListener_ = listener;
}

void ScriptedEngineAds::load(const std::string& placementId,
                             ListenerHandle<EngineAdsLoadListener> listener) {
  calls.push_back("load " + placementId);
  // Repeated loads of one placement pile up here, and a single finishLoad answers them all.
  loads_[placementId].push_back(listener);
}

void ScriptedEngineAds::show(const std::string& placementId,
                             ListenerHandle<EngineAdsShowListener> listener) {
  calls.push_back("show " + placementId);
  shows_[placementId].push_back(listener);
}

void ScriptedEngineAds::show(const std::string& placementId) {
  // Recorded under its own word so a test can tell it from a show with a listener. Nothing is
  // stored, so finishShow and failShow have nobody to tell about it.
  calls.push_back("show-unreported " + placementId);
}

void ScriptedEngineAds::setBannerPosition(BannerPosition position) {
  // The position is logged as its enum number, so BottomCenter gives "setBannerPosition 4".
  calls.push_back("setBannerPosition " + std::to_string(static_cast<int>(position)));
  bannerPosition = position;
}

void ScriptedEngineAds::loadBanner(const std::string& placementId, BannerLoadOptions options) {
  calls.push_back("loadBanner " + placementId);
  bannerLoads_.push_back(std::move(options));
}

void ScriptedEngineAds::showBanner(const std::string& placementId, BannerOptions options) {
  calls.push_back("showBanner " + placementId);
  // Without a loaded banner the call is recorded but shows nothing and calls nothing back.
  if (!bannerLoaded_) return;
  bannerShown = true;
  // Of the three callbacks only this one is used; the click and hide callbacks are not kept.
  if (options.showCallback) queue_.post(options.showCallback);
}

void ScriptedEngineAds::hideBanner(bool destroy) {
  calls.push_back(destroy ? "hideBanner destroy" : "hideBanner");
  bannerShown = false;
  // After this, showBanner has no effect until a finishBannerLoad(true) has run from the queue.
  if (destroy) bannerLoaded_ = false;
}

void ScriptedEngineAds::finishInitialization(bool ok) {
  // The listener is copied when the answer is posted, so initialize must come before this call.
  // The initialized_ flag changes only when the task runs, and does so even if the listener's
  // owner is gone by then.
  queue_.post([this, ok, l = initListener_] {
    initialized_ = ok;
    if (auto* t = l.get()) {
      if (ok)
        t->OnInitializationComplete();
      else
        t->OnInitializationFailed(EngineAdsInitError::InternalError, "scripted failure");
    }
  });
}

void ScriptedEngineAds::finishLoad(const std::string& placementId, bool ok,
                                   EngineAdsLoadError error) {
  auto listeners = std::move(loads_[placementId]);
  // A moved-from vector has no promised content; clearing it makes sure that no listener is
  // answered twice. A placement that was never loaded gets an empty list here, and its task does
  // nothing.
  loads_[placementId].clear();
  queue_.post([placementId, ok, error, listeners = std::move(listeners)] {
    for (const auto& l : listeners) {
      EngineAdsLoadListener* t = l.get();
      if (!t) continue;  // its owner is gone: the late answer goes nowhere
      if (ok)
        t->OnEngineAdsAdLoaded(placementId);
      else
        t->OnEngineAdsFailedToLoad(placementId, error, "scripted load failure");
    }
  });
}

void ScriptedEngineAds::finishShow(const std::string& placementId, ShowCompletionState state) {
  auto listeners = std::move(shows_[placementId]);
  shows_[placementId].clear();
  queue_.post([placementId, state, listeners = std::move(listeners)] {
    for (const auto& l : listeners)
      if (EngineAdsShowListener* t = l.get()) {
        // Start and completion come back to back in one task, so a test cannot act between them.
        t->OnEngineAdsShowStart(placementId);
        t->OnEngineAdsShowComplete(placementId, state);
      }
  });
}

void ScriptedEngineAds::failShow(const std::string& placementId, EngineAdsShowError error) {
  auto listeners = std::move(shows_[placementId]);
  shows_[placementId].clear();
  // A failed show reports only the failure, with no start before it.
  queue_.post([placementId, error, listeners = std::move(listeners)] {
    for (const auto& l : listeners)
      if (EngineAdsShowListener* t = l.get())
        t->OnEngineAdsShowFailure(placementId, error, "scripted show failure");
  });
}

void ScriptedEngineAds::finishBannerLoad(bool ok) {
  // Banner loads are not kept by placement: one answer settles all that are waiting.
  auto pending = std::move(bannerLoads_);
  bannerLoads_.clear();
  queue_.post([this, ok, pending = std::move(pending)] {
    // Set before the callbacks run, so a load callback can call showBanner straight away and
    // succeed. A failed load leaves an earlier loaded banner as it was.
    if (ok) bannerLoaded_ = true;
    for (const auto& o : pending) {
      if (ok && o.loadCallback) o.loadCallback();
      if (!ok && o.errorCallback) o.errorCallback("scripted banner failure");
    }
  });
}

int ScriptedEngineAds::count(std::string_view call) const {
  return countOf(calls, call);
}

// ---- mediation SDK

void ScriptedMediationAds::setSdkKey(const std::string& key) {
  calls.push_back("setSdkKey");
  // The key goes into its own field; the entry in calls does not contain it.
  lastSdkKey = key;
}

void ScriptedMediationAds::initializeSdk() {
  calls.push_back("initialize");
  // Unlike the engine side, initialisation needs no finish call: it answers itself with success at
  // the next run of the queue. The flag is set before the event, so handlers already find it true.
  queue_.post([this] {
    initialized_ = true;
    onSdkInitialized.raise();
  });
}

void ScriptedMediationAds::createBanner(const std::string& adUnit, BannerPosition) {
  calls.push_back("createBanner " + adUnit);
}

void ScriptedMediationAds::setBannerBackgroundColor(const std::string& adUnit, Vec4 color) {
  calls.push_back("setBannerBackgroundColor " + adUnit);
  // One colour serves all units, so the last call wins.
  lastBannerColor = color;
}

void ScriptedMediationAds::showBanner(const std::string& adUnit) {
  calls.push_back("showBanner " + adUnit);
  // Neither createBanner nor a load is required first; the unit simply joins the set of shown
  // banners.
  bannersShown.insert(adUnit);
}

void ScriptedMediationAds::hideBanner(const std::string& adUnit) {
  calls.push_back("hideBanner " + adUnit);
  bannersShown.erase(adUnit);
}

void ScriptedMediationAds::loadInterstitial(const std::string& adUnit) {
  // Only records the request. The unit becomes ready through finishInterstitialLoad or
  // setInterstitialReady.
  calls.push_back("loadInterstitial " + adUnit);
}

bool ScriptedMediationAds::isInterstitialReady(const std::string& adUnit) const {
  return interReady_.count(adUnit) != 0;
}

void ScriptedMediationAds::showInterstitial(const std::string& adUnit) {
  calls.push_back("showInterstitial " + adUnit);
  // A show spends the ad, so the unit must be made ready again before the next one. No event
  // follows, and a unit that was not ready is not refused.
  interReady_.erase(adUnit);
}

void ScriptedMediationAds::loadRewardedAd(const std::string& adUnit) {
  calls.push_back("loadRewarded " + adUnit);
}

bool ScriptedMediationAds::isRewardedAdReady(const std::string& adUnit) const {
  return rewardReady_.count(adUnit) != 0;
}

void ScriptedMediationAds::showRewardedAd(const std::string& adUnit) {
  calls.push_back("showRewarded " + adUnit);
  // The outcome is left to the test, which calls rewardAndClose, closeRewarded or
  // failRewardedDisplay.
  rewardReady_.erase(adUnit);
}

// Changes readiness at once and raises no event, for tests that need the state without a load.
void ScriptedMediationAds::setInterstitialReady(const std::string& adUnit, bool ready) {
  if (ready)
    interReady_.insert(adUnit);
  else
    interReady_.erase(adUnit);
}

void ScriptedMediationAds::setRewardedReady(const std::string& adUnit, bool ready) {
  if (ready)
    rewardReady_.insert(adUnit);
  else
    rewardReady_.erase(adUnit);
}

void ScriptedMediationAds::finishInterstitialLoad(const std::string& adUnit, bool ok) {
  queue_.post([this, adUnit, ok] {
    if (ok) {
      // Ready before the event, so a handler of the load can query the unit or show it
      // immediately.
      interReady_.insert(adUnit);
      onInterstitialLoaded.raise(adUnit);
    } else {
      onInterstitialLoadFailed.raise(adUnit, 204);
    }
  });
}

void ScriptedMediationAds::finishRewardedLoad(const std::string& adUnit, bool ok) {
  queue_.post([this, adUnit, ok] {
    if (ok) {
      rewardReady_.insert(adUnit);
      onRewardedLoaded.raise(adUnit, kScriptedInfo);
    } else {
      // A failed load does not touch readiness: a unit that was ready before stays ready.
      onRewardedLoadFailed.raise(adUnit, MediationErrorInfo{204, "scripted no fill"});
    }
  });
}

void ScriptedMediationAds::rewardAndClose(const std::string& adUnit) {
  queue_.post([this, adUnit] {
    // The reward is raised before the close, so a handler of the hidden event can already know
    // whether one was granted.
    onRewardedReceived.raise(adUnit, MediationReward{"ghost", 1}, kScriptedInfo);
    onRewardedHidden.raise(adUnit, kScriptedInfo);
  });
}

void ScriptedMediationAds::closeRewarded(const std::string& adUnit) {
  // Hidden with no reward before it is how an ad closed early looks to the game.
  queue_.post([this, adUnit] { onRewardedHidden.raise(adUnit, kScriptedInfo); });
}

void ScriptedMediationAds::failRewardedDisplay(const std::string& adUnit) {
  queue_.post([this, adUnit] {
    // No hidden event follows a display failure, so a game waiting for the ad to end must handle
    // this event too.
    onRewardedDisplayFailed.raise(adUnit, MediationErrorInfo{-23, "scripted display failure"},
                                  kScriptedInfo);
  });
}

int ScriptedMediationAds::count(std::string_view call) const {
  return countOf(calls, call);
}

}  // namespace nl
