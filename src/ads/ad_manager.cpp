/*
 * Runs the ads through two SDKs, turning to the mediation SDK when the engine SDK has no banner
 * loaded or reports a failed show. awake() copies the ad settings into shared statics, starts the
 * remote switch check and settles which copy is the instance; start() then sets up both SDKs and
 * asks for the first ads. After that, callbacks drive the work: a failed load schedules a retry by
 * operation name, a successful one resets its counter, and a finished ad leads to the next load.
 * Banner calls depend on bannerHidden, adsSwitchedOff and the persisted removal key, which can
 * change while a load is running.
 */
#include "ads/ad_manager.h"

#include "ads/ad_retry.h"
#include "platform/ads/ad_services.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/net/web_request.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

// The mediation SDK's initialised event needs a handler; nothing waits for it.
const AdEvent<>::Handler& sdkInitializedHandler() {
  // A function-local static lives until the program ends, so the returned reference stays valid
  // for the subscription.
  static const AdEvent<>::Handler handler = [] {};
  return handler;
}

// Takes the address without its scheme. The character after the host must be the end, a colon or a
// slash: "localhost:8080/x" passes, while "localhostile" fails because an "i" follows the host.
bool isLoopback(std::string_view rest) {
  for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"})
    if (rest.starts_with(host) &&
        (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/'))
      return true;
  return false;
}

}  // namespace

bool isAllowedSwitchPage(std::string_view url) {
  constexpr std::string_view kHttps = "https://", kHttp = "http://";
  if (url.starts_with(kHttps)) return url.size() > kHttps.size();
  return url.starts_with(kHttp) && isLoopback(url.substr(kHttp.size()));
}

void ADManager::describe(TypeBuilder<ADManager>& b) {
  // The load-failure handlers pass names such as "LoadEngineInterAd" to invoke() as strings, so
  // keep those strings and these entries in step when renaming.
  b.field("gameId", &ADManager::gameId)
      .field("_bannerPosition", &ADManager::_bannerPosition)
      .op("ShowBanner", &ADManager::ShowBanner)
      .op("HideBanner", &ADManager::HideBanner)
      .op("ShowSimpleAd", &ADManager::ShowSimpleAd)
      .op("ShowAd", &ADManager::ShowAd)
      .op("ShowRewardedVideo", &ADManager::ShowRewardedVideo)
      .op("ShowRewardAd", &ADManager::ShowRewardAd)
      .op("LoadEngineInterAd", &ADManager::LoadEngineInterAd)
      .op("LoadEngineRewardAd", &ADManager::LoadEngineRewardAd)
      .op("LoadEngineBanner", &ADManager::LoadEngineBanner)
      .op("ShowEngineBannerAd", &ADManager::ShowEngineBannerAd)
      .op("InitializeBannerAds", &ADManager::InitializeBannerAds)
      .op("InitializeInterstitialAds", &ADManager::InitializeInterstitialAds)
      .op("InitializeRewardedAds", &ADManager::InitializeRewardedAds)
      .op("LoadMediationInter", &ADManager::LoadMediationInter)
      .op("LoadMediationReward", &ADManager::LoadMediationReward);
}

// Returns null when the run has no ad SDKs, so callers check the result before use. The flag is
// static and therefore shared by all copies of the component.
AdServices* ADManager::ads() const {
  AdServices* a = services().ads;
  if (!a) {
    static bool told = false;  // once per run is enough to explain the silence
    if (!told) log::warn("ad service: this run has no ad SDKs; ads are not requested");
    told = true;
  }
  return a;
}

// Reads the key on each call, so a change made during play counts from the next check. Any
// non-zero value means removed.
bool ADManager::adsRemoved() const {
  return prefs::get(services(), prefs::kAdsRemoved) != 0;
}

// ---- lifecycle

void ADManager::awake() {
  // Reads the service directly instead of through ads(), which leaves the warning about missing
  // SDKs to a later call.
  if (AdServices* a = services().ads) {
    const AdSettings& s = a->settings();
    switchPageUrl = s.switchPageUrl;
    bannerAdUnit = s.bannerAdUnit;
    interstitialAdUnit = s.interstitialAdUnit;
    rewardedAdUnit = s.rewardedAdUnit;
    // A gameId set in the scene wins over the one in the settings.
    if (gameId.empty()) gameId = s.gameId;
  }
  // Started before the duplicate test, so a later copy has to stop its own sequence again below.
  startSequence(CheckRemoteSwitch());
  if (instance && instance != this) {
    // A later copy (a start scene loaded again): the first one keeps all state.
    removed_ = true;
    stopAllSequences();
    setEnabled(false);
    return;
  }
  instance = this;
}

void ADManager::start() {
  // awake() only disables a later copy; this return keeps it from initializing the SDKs a second
  // time.
  if (removed_) return;
  services().scenes->dontDestroyOnLoad(gameObject());
  AdServices* a = ads();
  if (!a) return;
  EngineAds& engine = a->engine();
  MediationAds& mediation = a->mediation();
  engine.initialize(gameId, false,
                    ListenerHandle<EngineAdsInitializationListener>(*this, lifetime()));
  // Both loads are requested without waiting for OnInitializationComplete(). If one fails,
  // OnEngineAdsFailedToLoad() schedules it again.
  LoadEngineInterAd();
  LoadEngineRewardAd();
  engine.setBannerPosition(_bannerPosition);
  // The handler and the key are in place before initializeSdk(), so the event finds its handler
  // and the SDK has its key.
  mediation.onSdkInitialized.subscribe(sdkInitializedHandler());
  mediation.setSdkKey(a->settings().sdkKey);
  mediation.initializeSdk();
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  // Comes after InitializeBannerAds() because a failed engine banner load falls back to the
  // mediation banner created there.
  LoadEngineBanner();
}

void ADManager::onDestroy() {
  // Only the registered copy clears the pointer; destroying a duplicate must leave the working
  // service reachable.
  if (instance == this) instance = nullptr;
}

// Runs as a coroutine that gives control back each frame until the request is done. The exits
// before the request, and the one for an unusable page, leave adsSwitchedOff as it was.
Sequence ADManager::CheckRemoteSwitch() {
  net::HttpClient* http = services().http;
  if (!http) {
    log::warn("ad service: no web requests in this run; the remote switch is not asked");
    co_return;
  }
  if (!isAllowedSwitchPage(switchPageUrl)) {
    log::warn(
        "ad service: the switch page address in the ad settings is not an https "
        "address; the remote switch is not asked");
    co_return;
  }
  // Held by this sequence only: a removed service or an abandoned check drops it.
  net::WebRequest request = http->get(switchPageUrl);
  while (!request.done()) co_await NextFrame{};
  const net::WebResult& result = request.result();
  if (!result.transportOk) {
    log::info("{}", result.error);
    // A failed request counts as "not switched off", so a player without a connection keeps the
    // normal ad behaviour.
    adsSwitchedOff = false;
    co_return;
  }
  const std::string& text = result.body;
  // The page is anyone's text: escape codes and NUL bytes must not reach the console.
  log::info("{}", log::escaped(text));
  // An empty body or an HTML page, such as a server's error page, is not an answer to the switch,
  // so the flag keeps its value.
  if (text.empty() || text.find("!DOCTYPE") != std::string::npos ||
      text.find("!doctype") != std::string::npos) {
    log::info("Break");
    co_return;
  }
  // The whole body must equal "off". "on", "Off" or "off" followed by a line break all set the
  // flag to false.
  adsSwitchedOff = text == "off";
}

// ---- operations

void ADManager::ShowBanner() {
  // With the switch off this returns before bannerHidden is cleared, so a hidden banner stays
  // marked as hidden.
  if (adsSwitchedOff) return;
  // Cleared before the load state is known, so that an engine banner still loading may show itself
  // in OnEngineBannerLoaded().
  bannerHidden = 0;
  if (adsRemoved()) return;
  AdServices* a = ads();
  if (!a) return;
  // The mediation banner fills in while the engine SDK has none loaded.
  if (a->engine().isBannerLoaded())
    ShowEngineBannerAd();
  else
    a->mediation().showBanner(bannerAdUnit);
}

// Hides both banners, since either SDK may have supplied the visible one. The flag is set even
// without SDKs, and it stops a load that finishes later from showing its banner.
void ADManager::HideBanner() {
  if (AdServices* a = ads()) {
    a->engine().hideBanner(false);
    a->mediation().hideBanner(bannerAdUnit);
  }
  bannerHidden = 1;
}

// Adds the removal check that ShowAd() leaves out, so callers that must respect the removal key
// come through here.
void ADManager::ShowSimpleAd() {
  if (!adsRemoved()) ShowAd();
}

// Passes this object as listener: a failed show then goes to ShowMediationInter(), and a completed
// one loads the next interstitial.
void ADManager::ShowAd() {
  log::info("Showing Ad: {}", interstitialPlacement);
  if (AdServices* a = ads())
    a->engine().show(interstitialPlacement,
                     ListenerHandle<EngineAdsShowListener>(*this, lifetime()));
}

// Checks the removal key first, which ShowRewardAd() does not. Neither passes a listener with the
// show.
void ADManager::ShowRewardedVideo() {
  if (adsRemoved()) return;
  if (AdServices* a = ads()) a->engine().show(rewardedPlacement);
}

void ADManager::ShowRewardAd() {
  if (AdServices* a = ads()) a->engine().show(rewardedPlacement);
}

// Being static, it reaches the SDKs through the instance and does nothing when there is none. If
// no interstitial is ready nothing is shown, and no load is started here.
void ADManager::ShowMediationInter() {
  ADManager* self = instance;
  AdServices* a = self ? self->ads() : nullptr;
  if (!a) return;
  if (a->mediation().isInterstitialReady(interstitialAdUnit))
    a->mediation().showInterstitial(interstitialAdUnit);
}

void ADManager::LoadEngineInterAd() {
  log::info("Loading Ad: {}", interstitialPlacement);
  // The handle carries lifetime() along with the listener because the answer may come long after
  // this call, when the object could be gone.
  if (AdServices* a = ads())
    a->engine().load(interstitialPlacement,
                     ListenerHandle<EngineAdsLoadListener>(*this, lifetime()));
}

void ADManager::LoadEngineRewardAd() {
  log::info("Loading Ad: {}", rewardedPlacement);
  if (AdServices* a = ads())
    a->engine().load(rewardedPlacement, ListenerHandle<EngineAdsLoadListener>(*this, lifetime()));
}

void ADManager::LoadEngineBanner() {
  // No banner is requested while it is hidden or switched off. The removal key is not read here;
  // OnEngineBannerLoaded() checks it before showing.
  if (bannerHidden != 0 || adsSwitchedOff) return;
  AdServices* a = ads();
  if (!a) return;
  // The callbacks may come after this service is gone; they check first.
  BannerLoadOptions options;
  options.loadCallback = [self = Ref<ADManager>(this)] {
    if (ADManager* m = self.get()) m->OnEngineBannerLoaded();
  };
  options.errorCallback = [self = Ref<ADManager>(this)](const std::string& message) {
    if (ADManager* m = self.get()) m->OnEngineBannerError(message);
  };
  a->engine().loadBanner(bannerPlacement, std::move(options));
}

// Checks only the remote switch. ShowBanner() and OnEngineBannerLoaded() deal with bannerHidden
// and the removal key before they call it.
void ADManager::ShowEngineBannerAd() {
  if (adsSwitchedOff) return;
  AdServices* a = ads();
  if (!a) return;
  BannerOptions options;
  options.clickCallback = [] {};
  options.hideCallback = [] {};
  options.showCallback = [] {};
  a->engine().showBanner(bannerPlacement, std::move(options));
}

void ADManager::InitializeBannerAds() {
  AdServices* a = ads();
  if (!a) return;
  // The place is fixed here; _bannerPosition applies to the engine banner only.
  a->mediation().createBanner(bannerAdUnit, BannerPosition::BottomLeft);
  // The last component is a zero alpha, which makes the white background fully transparent.
  a->mediation().setBannerBackgroundColor(bannerAdUnit, Vec4(1, 1, 1, 0));
}

void ADManager::InitializeInterstitialAds() {
  AdServices* a = ads();
  if (!a) return;
  MediationAds& m = a->mediation();
  // The lambdas capture a bare this, so each subscription is also given a watch on this object's
  // lifetime.
  const auto owner = lifetime().watch();
  m.onInterstitialLoaded.subscribe([this](const std::string& u) { OnMediationInterLoaded(u); },
                                   owner);
  m.onInterstitialLoadFailed.subscribe(
      [this](const std::string& u, int e) { OnMediationInterLoadFailed(u, e); }, owner);
  m.onInterstitialDisplayFailed.subscribe(
      [this](const std::string& u, int e) { OnMediationInterDisplayFailed(u, e); }, owner);
  m.onInterstitialHidden.subscribe([this](const std::string& u) { OnMediationInterHidden(u); },
                                   owner);
  // The first load comes after the subscriptions, so its result finds the handlers that reset or
  // raise the retry counter.
  LoadMediationInter();
}

void ADManager::InitializeRewardedAds() {
  AdServices* a = ads();
  if (!a) return;
  MediationAds& m = a->mediation();
  const auto owner = lifetime().watch();
  using Info = const MediationAdInfo&;
  using Error = const MediationErrorInfo&;
  using Unit = const std::string&;
  m.onRewardedLoaded.subscribe([this](Unit u, Info i) { OnMediationRewardLoaded(u, i); }, owner);
  m.onRewardedLoadFailed.subscribe([this](Unit u, Error e) { OnMediationRewardLoadFailed(u, e); },
                                   owner);
  m.onRewardedDisplayed.subscribe([this](Unit u, Info i) { OnMediationRewardDisplayed(u, i); },
                                  owner);
  m.onRewardedClicked.subscribe([this](Unit u, Info i) { OnMediationRewardClicked(u, i); }, owner);
  m.onRewardedRevenuePaid.subscribe([this](Unit u, Info i) { OnMediationRewardRevenuePaid(u, i); },
                                    owner);
  m.onRewardedHidden.subscribe([this](Unit u, Info i) { OnMediationRewardHidden(u, i); }, owner);
  m.onRewardedDisplayFailed.subscribe(
      [this](Unit u, Error e, Info i) { OnMediationRewardDisplayFailed(u, e, i); }, owner);
  // This is the one subscription id that is kept, because OnMediationRewardReceived() ends the
  // subscription by hand.
  rewardReceivedSub_ = m.onRewardedReceived.subscribe(
      [this](Unit u, const MediationReward& r, Info i) { OnMediationRewardReceived(u, r, i); },
      owner);
  LoadMediationReward();
}

void ADManager::LoadMediationInter() {
  if (AdServices* a = ads()) a->mediation().loadInterstitial(interstitialAdUnit);
}

void ADManager::LoadMediationReward() {
  if (AdServices* a = ads()) a->mediation().loadRewardedAd(rewardedAdUnit);
}

// ---- engine ad SDK callbacks

void ADManager::OnInitializationComplete() {
  log::info("Engine Ads initialization complete.");
}

void ADManager::OnInitializationFailed(EngineAdsInitError error, const std::string& message) {
  log::info("Engine Ads Initialization Failed: {} - {}", nameOf(error), message);
}

// Resets only the counter of the placement that loaded, so its next failure starts again at the
// shortest wait while the other placement keeps its back-off.
void ADManager::OnEngineAdsAdLoaded(const std::string& placementId) {
  if (placementId == interstitialPlacement) interstitialVideoRetryAttempt = 0;
  if (placementId == rewardedPlacement) rewardedVideoRetryAttempt = 0;
}

// The counter is raised before the delay is computed: the first failure waits 2 s, the third 8 s,
// and the sixth and later ones 64 s. An unknown placement is logged but not retried.
void ADManager::OnEngineAdsFailedToLoad(const std::string& placementId, EngineAdsLoadError error,
                                        const std::string& message) {
  log::info("Error loading Ad Unit: {} - {} - {}", placementId, nameOf(error), message);
  if (placementId == interstitialPlacement)
    invoke("LoadEngineInterAd", ads::retryDelay(++interstitialVideoRetryAttempt));
  else if (placementId == rewardedPlacement)
    invoke("LoadEngineRewardAd", ads::retryDelay(++rewardedVideoRetryAttempt));
}

// An interstitial falls back to the mediation interstitial. A rewarded video tries the mediation
// rewarded ad, then ShowAd(); if that fails too, it ends at ShowMediationInter(), so the chain
// cannot loop.
void ADManager::OnEngineAdsShowFailure(const std::string& placementId, EngineAdsShowError error,
                                       const std::string& message) {
  log::info("Error showing Ad Unit {}: {} - {}", placementId, nameOf(error), message);
  if (placementId == interstitialPlacement) {
    ShowMediationInter();
  } else if (placementId == rewardedPlacement) {
    AdServices* a = ads();
    if (a && a->mediation().isRewardedAdReady(rewardedAdUnit))
      a->mediation().showRewardedAd(rewardedAdUnit);
    else
      ShowAd();
  }
}

void ADManager::OnEngineAdsShowStart(const std::string&) {}
void ADManager::OnEngineAdsShowClick(const std::string&) {}

void ADManager::OnEngineAdsShowComplete(const std::string& placementId, ShowCompletionState state) {
  // A completed rewarded video is replaced by a new one. For an interstitial the state does not
  // matter: completed or not, the next one is loaded.
  if (placementId == rewardedPlacement && state == ShowCompletionState::Completed) {
    log::info("Engine Ads Rewarded Ad Completed");
    LoadEngineRewardAd();
  } else {
    LoadEngineInterAd();
  }
}

void ADManager::OnEngineBannerLoaded() {
  // HideBanner() may have run while the banner was loading, so the flag is tested again here.
  if (bannerHidden != 0) return;
  if (!adsSwitchedOff && !adsRemoved()) ShowEngineBannerAd();
  log::info("Banner loaded");
}

// Puts the mediation banner in the engine banner's place under the same three conditions; no new
// engine banner load is scheduled.
void ADManager::OnEngineBannerError(const std::string& message) {
  log::info("Banner Error: {}", message);
  if (bannerHidden != 0 || adsSwitchedOff || adsRemoved()) return;
  if (AdServices* a = ads()) a->mediation().showBanner(bannerAdUnit);
}

// ---- mediation SDK handlers

void ADManager::OnMediationInterLoaded(const std::string&) {
  interstitialRetryAttempt = 0;
}

void ADManager::OnMediationInterLoadFailed(const std::string&, int) {
  // The mediation SDK has its own counters, so engine failures do not lengthen this wait.
  invoke("LoadMediationInter", ads::retryDelay(++interstitialRetryAttempt));
}

void ADManager::OnMediationInterDisplayFailed(const std::string&, int) {
  // The load itself had worked, so a replacement is requested at once, without back-off.
  LoadMediationInter();
}
void ADManager::OnMediationInterHidden(const std::string&) {
  LoadMediationInter();
}

void ADManager::OnMediationRewardLoaded(const std::string&, const MediationAdInfo&) {
  rewardedRetryAttempt = 0;
}

void ADManager::OnMediationRewardLoadFailed(const std::string&, const MediationErrorInfo&) {
  invoke("LoadMediationReward", ads::retryDelay(++rewardedRetryAttempt));
}

void ADManager::OnMediationRewardDisplayed(const std::string&, const MediationAdInfo&) {}
void ADManager::OnMediationRewardClicked(const std::string&, const MediationAdInfo&) {}
void ADManager::OnMediationRewardRevenuePaid(const std::string&, const MediationAdInfo&) {}

void ADManager::OnMediationRewardHidden(const std::string&, const MediationAdInfo&) {
  // The ad has been used up; the next one is requested now so it can be ready for a later
  // fallback.
  LoadMediationReward();
}

void ADManager::OnMediationRewardDisplayFailed(const std::string&, const MediationErrorInfo&,
                                               const MediationAdInfo&) {
  LoadMediationReward();
}

void ADManager::OnMediationRewardReceived(const std::string& adUnit, const MediationReward&,
                                          const MediationAdInfo&) {
  // A reward for another ad unit leaves the subscription alone. The first one for this unit ends
  // it, and that is the handler's whole effect; ghost mode is granted by GhostModeAds.
  if (adUnit != rewardedAdUnit) return;
  if (AdServices* a = ads()) a->mediation().onRewardedReceived.unsubscribe(rewardReceivedSub_);
}

}  // namespace nl
