/*
 * Plays both ad SDKs from memory: a request is checked when it is made, but its outcome is posted
 * to queue_ and reaches the game when beginFrame drains that queue. EngineSdk and MediationSdk
 * keep their own load state and share the owner's clock, fill draws, panel and the single show_
 * slot, so one ad at a time is open across both. A show starts in openShow, is refreshed by
 * updateShow each frame and ends in closeShow, which posts the result to the side that opened it:
 * a listener for the engine SDK, events for mediation.
 */
#include "platform/ads/simulated_ads.h"

#include <cmath>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "platform/ads/ad_panel.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

// The first two codes go out with failed loads, the third with refused shows.
constexpr int kMediationNoFill = 204;
constexpr int kMediationInvalidUnit = -5603;
constexpr int kMediationNotReady = -24;
const MediationAdInfo kHouseAd{"NightlatchHouseAds", "", 0.002};

}  // namespace

// One open ad of either SDK. closeShow moves it out of show_ into the posted report, so the id and
// listener last until the result is delivered. For mediation shows fromEngine is false and
// listener stays empty.
struct SimulatedAds::Show {
  AdKind kind = AdKind::Interstitial;
  bool fromEngine = true;
  std::string id;  ///< Placement or ad unit.
  ListenerHandle<EngineAdsShowListener> listener;
  double openedAt = 0;
};

// ---- engine SDK

class SimulatedAds::EngineSdk final : public EngineAds {
 public:
  explicit EngineSdk(SimulatedAds& s) : s_(s) {}

  void initialize(const std::string& gameId, bool /*testMode*/,
                  ListenerHandle<EngineAdsInitializationListener> listener) override {
    // A repeated call is dropped together with its listener; the first call alone gets an answer.
    if (initRequested_) return;
    initRequested_ = true;
    // Kept as a member because loadDue() schedules early loads behind this moment.
    initAt_ = s_.now() + s_.settings_.engineInitLatency;
    const bool ok = !gameId.empty();
    s_.queue_.post(
        [this, ok, listener] {
          // Set before the callback, so a listener that calls isInitialized() or show() from
          // inside it meets the new state.
          initialized_ = ok;
          EngineAdsInitializationListener* l = listener.get();
          if (!l) return;
          if (ok)
            l->OnInitializationComplete();
          else
            l->OnInitializationFailed(EngineAdsInitError::InvalidArgument,
                                      "no game identifier in the settings");
        },
        initAt_);
  }
  bool isInitialized() const override { return initialized_; }

  void load(const std::string& placementId,
            ListenerHandle<EngineAdsLoadListener> listener) override {
    auto kind = s_.settings_.placements.find(placementId);
    // Banner placements are refused here as well; they load through loadBanner().
    if (kind == s_.settings_.placements.end() || kind->second == AdKind::Banner) {
      failLoad(placementId, listener, EngineAdsLoadError::InvalidArgument,
               "no such placement in the ad settings");
      return;
    }
    if (!initRequested_) {
      failLoad(placementId, listener, EngineAdsLoadError::Initialize, "the SDK is not initialised");
      return;
    }
    Placement& p = placements_[placementId];
    p.waiting.push_back(listener);
    // A load is already running: this listener shares its outcome and no second fill draw is made.
    if (p.loading) return;
    // Already loaded and not yet shown: success is confirmed at the next drain, without latency or
    // a new draw.
    if (p.loaded) {
      s_.queue_.post([this, placementId] { finishLoad(placementId, true); }, s_.now());
      p.loading = true;
      return;
    }
    p.loading = true;
    // Drawn when the load is asked, not when it is delivered, so the same seed and the same order
    // of requests give the same fills.
    const bool ok = s_.fills(s_.settings_.engineFillRate);
    s_.queue_.post([this, placementId, ok] { finishLoad(placementId, ok); }, loadDue());
  }

  // Checks run from the general to the particular and the first that fails gives the reason. A
  // refusal is posted too, so a caller is never called back from inside its own show().
  void show(const std::string& placementId,
            ListenerHandle<EngineAdsShowListener> listener) override {
    const auto fail = [&](EngineAdsShowError e, const char* why) {
      s_.queue_.post(
          [placementId, listener, e, why] {
            if (auto* l = listener.get()) l->OnEngineAdsShowFailure(placementId, e, why);
          },
          s_.now());
    };
    if (!initialized_) return fail(EngineAdsShowError::NotInitialized, "SDK not initialised");
    // show_ belongs to both SDKs, so an open mediation ad blocks this one too.
    if (s_.show_) return fail(EngineAdsShowError::AlreadyShowing, "another ad is showing");
    auto it = placements_.find(placementId);
    if (it == placements_.end() || !it->second.loaded)
      return fail(EngineAdsShowError::NotReady, "placement is not ready");
    // Showing uses the loaded ad up; the placement needs another load() before its next show.
    it->second.loaded = false;
    auto show = std::make_unique<Show>();
    // at() finds the entry: placements_ gets its keys from load(), which has looked them up in the
    // settings first.
    show->kind = s_.settings_.placements.at(placementId);
    show->fromEngine = true;
    show->id = placementId;
    show->listener = listener;
    s_.openShow(std::move(show));
    s_.queue_.post(
        [placementId, listener] {
          if (auto* l = listener.get()) l->OnEngineAdsShowStart(placementId);
        },
        s_.now());
  }
  void show(const std::string& placementId) override { show(placementId, {}); }

  void setBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
  void loadBanner(const std::string& placementId, BannerLoadOptions options) override {
    auto kind = s_.settings_.placements.find(placementId);
    const bool known = kind != s_.settings_.placements.end() && kind->second == AdKind::Banner;
    // The order matters: an unknown placement or a missing initialisation stops the expression
    // before fills(), so refused requests do not advance the random stream.
    const bool ok = known && initRequested_ && s_.fills(s_.settings_.engineFillRate);
    // A plain pointer can be kept for the later callback because string literals live as long as
    // the program.
    const char* why = !known            ? "no such banner placement in the ad settings"
                      : !initRequested_ ? "the SDK is not initialised"
                                        : "no banner to fill this placement";
    s_.queue_.post(
        [this, ok, why, options = std::move(options)] {
          if (ok) bannerLoaded_ = true;
          if (ok && options.loadCallback) options.loadCallback();
          if (!ok && options.errorCallback) options.errorCallback(why);
        },
        known && initRequested_ ? loadDue() : s_.now());
  }
  void showBanner(const std::string& /*placementId*/, BannerOptions options) override {
    // Without a loaded banner the call does nothing, and no callback is posted.
    if (!bannerLoaded_) return;
    s_.panel_->showBanner(AdPanel::BannerSlot::Engine, bannerPosition_,
                          "NIGHTLATCH  -  thirteen houses, one way out");
    bannerOptions_ = std::move(options);
    if (bannerOptions_.showCallback) s_.queue_.post(bannerOptions_.showCallback, s_.now());
  }
  void hideBanner(bool destroy) override {
    // Read before hiding, since afterwards it could not tell whether a banner was up. The hide
    // callback is posted only if one was.
    const bool wasShown = s_.panel_->bannerShown(AdPanel::BannerSlot::Engine);
    s_.panel_->hideBanner(AdPanel::BannerSlot::Engine);
    if (wasShown && bannerOptions_.hideCallback)
      s_.queue_.post(bannerOptions_.hideCallback, s_.now());
    // A destroyed banner must go through loadBanner() again before it can be shown; a merely
    // hidden one need not.
    if (destroy) bannerLoaded_ = false;
  }
  bool isBannerLoaded() const override { return bannerLoaded_; }

 private:
  // State of one placement. waiting gathers the listeners that share the running load, and
  // finishLoad() empties it.
  struct Placement {
    bool loading = false;
    bool loaded = false;
    std::vector<ListenerHandle<EngineAdsLoadListener>> waiting;
  };

  // Loads asked before initialisation completes wait for it, as the real SDK's do.
  double loadDue() const { return std::max(s_.now(), initAt_) + s_.settings_.engineLoadLatency; }
  void failLoad(const std::string& placementId, ListenerHandle<EngineAdsLoadListener> listener,
                EngineAdsLoadError e, const char* why) {
    s_.queue_.post(
        [placementId, listener, e, why] {
          if (auto* l = listener.get()) l->OnEngineAdsFailedToLoad(placementId, e, why);
        },
        s_.now());
  }
  // Ends the running load and tells its waiting listeners. The flags change before the first
  // callback, so a listener may call show() at once.
  void finishLoad(const std::string& placementId, bool ok) {
    Placement& p = placements_[placementId];
    p.loading = false;
    p.loaded = ok;
    // Moved out before the loop: a listener may call load() again, which appends to p.waiting and
    // would disturb a loop running over it.
    auto waiting = std::move(p.waiting);
    p.waiting.clear();
    for (const auto& w : waiting) {
      EngineAdsLoadListener* l = w.get();
      if (!l) continue;
      if (ok)
        l->OnEngineAdsAdLoaded(placementId);
      else
        l->OnEngineAdsFailedToLoad(placementId, EngineAdsLoadError::NoFill,
                                   "no ad to fill this placement");
    }
  }

  SimulatedAds& s_;
  bool initRequested_ = false;
  bool initialized_ = false;
  double initAt_ = 0;
  std::map<std::string, Placement> placements_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  bool bannerLoaded_ = false;
  BannerOptions bannerOptions_;
};

// ---- mediation SDK

class SimulatedAds::MediationSdk final : public MediationAds {
 public:
  explicit MediationSdk(SimulatedAds& s) : s_(s) {}

  // Only the result of the format check is kept, not the key.
  void setSdkKey(const std::string& key) override { keyValid_ = isSdkKey(key); }
  void initializeSdk() override {
    if (initRequested_) return;
    initRequested_ = true;
    // A malformed key only causes this warning; the initialised event still follows after the
    // latency.
    if (!keyValid_)
      log::warn("mediation ads: the SDK key in the ad settings is missing or malformed");
    s_.queue_.post(
        [this] {
          initialized_ = true;
          onSdkInitialized.raise();
        },
        s_.now() + s_.settings_.mediationInitLatency);
  }
  bool isInitialized() const override { return initialized_; }

  // Just records the position. Nothing is drawn until showBanner(), and a repeated call replaces
  // the position that the next showBanner() uses.
  void createBanner(const std::string& adUnit, BannerPosition position) override {
    banners_[adUnit] = position;
  }
  void setBannerBackgroundColor(const std::string&, Vec4) override {}
  void showBanner(const std::string& adUnit) override {
    auto it = banners_.find(adUnit);
    if (it == banners_.end()) return;  // never created: nothing to show
    s_.panel_->showBanner(AdPanel::BannerSlot::Mediation, it->second,
                          "NIGHTLATCH  -  can you get out before dawn?");
  }
  void hideBanner(const std::string& adUnit) override {
    if (banners_.count(adUnit)) s_.panel_->hideBanner(AdPanel::BannerSlot::Mediation);
  }

  void loadInterstitial(const std::string& adUnit) override { load(adUnit, false); }
  bool isInterstitialReady(const std::string& adUnit) const override {
    return ready(adUnit, false);
  }
  void showInterstitial(const std::string& adUnit) override { show(adUnit, false); }
  void loadRewardedAd(const std::string& adUnit) override { load(adUnit, true); }
  bool isRewardedAdReady(const std::string& adUnit) const override { return ready(adUnit, true); }
  void showRewardedAd(const std::string& adUnit) override { show(adUnit, true); }

  // Raises the closing events of a mediation show. The reward comes before the hidden event, so a
  // handler of the latter already knows whether it was earned. Interstitials report the same
  // whether completed or not.
  void closed(const Show& show, bool completed) {
    const std::string unit = show.id;
    if (show.kind == AdKind::Rewarded) {
      if (completed) onRewardedReceived.raise(unit, MediationReward{"ghost", 1}, kHouseAd);
      onRewardedHidden.raise(unit, kHouseAd);
    } else {
      onInterstitialHidden.raise(unit);
    }
  }

 private:
  // Load state of one ad unit. It is keyed with the rewarded flag, so the same id used as
  // interstitial and as rewarded ad has two separate states.
  struct Unit {
    bool loading = false;
    bool ready = false;
  };
  using Key = std::pair<std::string, bool>;  // (ad unit, rewarded)

  bool ready(const std::string& adUnit, bool rewarded) const {
    auto it = units_.find({adUnit, rewarded});
    return it != units_.end() && it->second.ready;
  }
  void load(const std::string& adUnit, bool rewarded) {
    Unit& u = units_[{adUnit, rewarded}];
    // A load that is running or still unused makes this call a no-op, and no event answers it.
    if (u.loading || u.ready) return;
    u.loading = true;
    const bool valid = isAdUnitId(adUnit);
    // A malformed unit id fails without a draw, but still after the full load latency and with its
    // own code.
    const bool ok = valid && s_.fills(s_.settings_.mediationFillRate);
    const int code = valid ? kMediationNoFill : kMediationInvalidUnit;
    s_.queue_.post(
        [this, adUnit, rewarded, ok, code] {
          Unit& unit = units_[{adUnit, rewarded}];
          // Both flags are settled before the events, so a handler may load again or show straight
          // away.
          unit.loading = false;
          unit.ready = ok;
          if (rewarded && ok) onRewardedLoaded.raise(adUnit, kHouseAd);
          if (rewarded && !ok)
            onRewardedLoadFailed.raise(adUnit, MediationErrorInfo{code, "no ad to show"});
          if (!rewarded && ok) onInterstitialLoaded.raise(adUnit);
          if (!rewarded && !ok) onInterstitialLoadFailed.raise(adUnit, code);
        },
        s_.now() + s_.settings_.mediationLoadLatency);
  }
  void show(const std::string& adUnit, bool rewarded) {
    auto it = units_.find({adUnit, rewarded});
    // An ad open from either SDK refuses the show with the same code as a unit that has no ad.
    if (it == units_.end() || !it->second.ready || s_.show_) {
      s_.queue_.post(
          [this, adUnit, rewarded] {
            if (rewarded)
              onRewardedDisplayFailed.raise(
                  adUnit, MediationErrorInfo{kMediationNotReady, "ad not ready"}, kHouseAd);
            else
              onInterstitialDisplayFailed.raise(adUnit, kMediationNotReady);
          },
          s_.now());
      return;
    }
    it->second.ready = false;
    auto show = std::make_unique<Show>();
    show->kind = rewarded ? AdKind::Rewarded : AdKind::Interstitial;
    show->fromEngine = false;
    show->id = adUnit;
    s_.openShow(std::move(show));
    // Opening is reported for rewarded ads alone; an interstitial's only event after a successful
    // show is the hidden one.
    if (rewarded)
      s_.queue_.post(
          [this, adUnit] {
            onRewardedDisplayed.raise(adUnit, kHouseAd);
            onRewardedRevenuePaid.raise(adUnit, kHouseAd);
          },
          s_.now());
  }

  SimulatedAds& s_;
  bool keyValid_ = false;
  bool initRequested_ = false;
  bool initialized_ = false;
  std::map<std::string, BannerPosition> banners_;
  std::map<Key, Unit> units_;
};

// ---- the run's ad services

SimulatedAds::SimulatedAds(Services& services, AdSettings settings)
    : services_(services),
      settings_(std::move(settings)),
      panel_(std::make_unique<AdPanel>(*services.scenes)),
      engine_(std::make_unique<EngineSdk>(*this)),
      mediation_(std::make_unique<MediationSdk>(*this)),
      adServices_(std::make_unique<AdServices>(*engine_, *mediation_, settings_)),
      rng_(0x9e3779b97f4a7c15ull ^ settings_.seed) {}

// Defined here because the header only declares the SDK classes, Show and AdPanel, and unique_ptr
// needs their full types to delete them.
SimulatedAds::~SimulatedAds() = default;

EngineAds& SimulatedAds::engine() {
  return *engine_;
}
MediationAds& SimulatedAds::mediation() {
  return *mediation_;
}

// Unscaled time keeps latencies and the countdown running while openShow() holds the time scale at
// 0. Without a time service the clock stands at 0.
double SimulatedAds::now() const {
  return services_.time ? services_.time->unscaledTime() : 0;
}

bool SimulatedAds::fills(float rate) {
  // splitmix64: a private stream, so ads never shift the game's seeded draws.
  rng_ += 0x9e3779b97f4a7c15ull;
  unsigned long long z = rng_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The top 53 bits, divided by 2^53, give a value from 0 up to but not including 1. A rate of 0
  // therefore never fills and a rate of 1 always does.
  return static_cast<double>(z >> 11) * 0x1.0p-53 < rate;
}

bool SimulatedAds::showing() const {
  return show_ != nullptr;
}

Button* SimulatedAds::panelButton() const {
  return show_ ? panel_->button() : nullptr;
}

// Callbacks run before the open ad is updated. A show that closes in updateShow() posts its result
// after this drain, so it arrives with the next frame.
void SimulatedAds::beginFrame() {
  queue_.drain(now());
  updateShow();
}

// Callers must have checked that show_ is empty, since the new show replaces it.
void SimulatedAds::openShow(std::unique_ptr<Show> show) {
  show->openedAt = now();
  if (settings_.pauseGame && services_.time) services_.time->setTimeScale(0);
  const bool rewarded = show->kind == AdKind::Rewarded;
  show_ = std::move(show);
  panel_->open("NIGHTLATCH",
               rewarded ? "Watch to the end and walk through the house unseen."
                        : "Thirteen houses. One way out. Every floorboard creaks.",
               [this] { closeShow(); });
  // Fills in the countdown and button right away instead of a frame later.
  updateShow();
}

void SimulatedAds::updateShow() {
  if (!show_) return;
  const double elapsed = now() - show_->openedAt;
  const bool rewarded = show_->kind == AdKind::Rewarded;
  const float length = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
  const double left = length - elapsed;
  if (left > 0) {
    // Rounded up so the text never reads 0 s while time is left: 14.8 seconds shows 15, and 0.1
    // shows 1.
    const int secs = static_cast<int>(std::ceil(left));
    panel_->setCountdown(rewarded ? fmt::format("Reward in {} s", secs)
                                  : fmt::format("Ad ends in {} s", secs));
    // An empty label means no button is offered. Interstitials get none until their time is up,
    // rewarded ads get Skip after rewardedSkipAfter.
    panel_->setButton(rewarded && elapsed >= settings_.rewardedSkipAfter ? "Skip" : "");
  } else {
    panel_->setCountdown(rewarded ? "Reward earned" : "");
    panel_->setButton("Close");
  }
  // Must stay last, because closeShow() empties show_. A value of 0 or less turns it off; one
  // shorter than the ad's length ends the show as skipped.
  if (settings_.autoCloseAfter > 0 && elapsed >= settings_.autoCloseAfter) closeShow();
}

void SimulatedAds::closeShow() {
  if (!show_) return;
  // Taken out of show_ first, so a second close finds nothing and returns above.
  std::unique_ptr<Show> show = std::move(show_);
  const bool rewarded = show->kind == AdKind::Rewarded;
  const float length = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
  // Decided by time, not by the button's label: a 15 second ad closed after 6 is skipped, closed
  // after 15 it is completed.
  const bool completed = now() - show->openedAt >= length;
  panel_->close();
  // The game's own state decides how it goes on, not the scale seen when the
  // ad opened: a window may have closed, or a scene changed, meanwhile.
  if (settings_.pauseGame && services_.time)
    services_.time->setTimeScale(services_.ui && services_.ui->pausingWindowShown() ? 0.0f : 1.0f);
  // Reported by the tick like every other outcome, not from inside the button press.
  queue_.post(
      [this, s = std::shared_ptr<Show>(std::move(show)), completed] {
        // The show is held by a shared_ptr because a lambda that captured a unique_ptr could not
        // be copied.
        if (s->fromEngine) {
          if (auto* l = s->listener.get())
            l->OnEngineAdsShowComplete(
                s->id, completed ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
        } else {
          mediation_->closed(*s, completed);
        }
      },
      now());
}

}  // namespace nl
