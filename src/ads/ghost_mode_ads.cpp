/*
 * Offers a rewarded ad in a level and turns the reward into ghost mode for the player. A request
 * goes to the engine video first, then to a ready mediation ad, and ends in a notice if neither
 * can be shown. Rewards from both SDKs meet in grant(), which changes the player and the buttons
 * through the attached UIController. That controller also holds the retry counters and runs the
 * delayed loads, so attach() has to come before the callbacks can have any effect on the level.
 */
#include "ads/ghost_mode_ads.h"

#include "ads/ad_retry.h"
#include "level_ui/ui_controller.h"
#include "platform/ads/ad_services.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/ui/flash_notice.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

// Must match the handler's place in the subs_ list of InitializeRewardedAds1(); reordering that
// list means changing this index and those in onDestroy().
constexpr std::size_t kReceivedSub = 7;  // the reward-received handler, last subscribed

// Accepts null, so a level may lack some of the offer buttons.
void hide(GameObject* o) {
  if (o) o->setActive(false);
}

}  // namespace

// Null when the run has no ad SDKs; unlike ADManager::ads(), it logs nothing about it.
AdServices* GhostModeAds::ads() const {
  return services().ads;
}

void GhostModeAds::LoadRewardEngineAd() {
  log::info("Loading Ad: {}", UIController::rewardedPlacementId);
  if (AdServices* a = ads())
    a->engine().load(UIController::rewardedPlacementId,
                     ListenerHandle<EngineAdsLoadListener>(*this, lifetime()));
}

void GhostModeAds::InitializeRewardedAds1() {
  AdServices* a = ads();
  if (!a) return;
  MediationAds& m = a->mediation();
  const auto owner = lifetime().watch();
  using Info = const MediationAdInfo&;
  using Error = const MediationErrorInfo&;
  using Unit = const std::string&;
  // A braced list is evaluated from left to right, so each id lands at the index of its
  // subscription. onDestroy() relies on this order.
  subs_ = {
      m.onRewardedLoaded.subscribe([this](Unit u, Info i) { OnMediationRewardLoaded(u, i); },
                                   owner),
      m.onRewardedLoadFailed.subscribe(
          [this](Unit u, Error e) { OnMediationRewardLoadFailed(u, e); }, owner),
      m.onRewardedDisplayed.subscribe([this](Unit u, Info i) { OnMediationRewardDisplayed(u, i); },
                                      owner),
      m.onRewardedClicked.subscribe([this](Unit u, Info i) { OnMediationRewardClicked(u, i); },
                                    owner),
      m.onRewardedRevenuePaid.subscribe(
          [this](Unit u, Info i) { OnMediationRewardRevenuePaid(u, i); }, owner),
      m.onRewardedHidden.subscribe([this](Unit u, Info i) { OnMediationRewardHidden(u, i); },
                                   owner),
      m.onRewardedDisplayFailed.subscribe(
          [this](Unit u, Error e, Info i) { OnMediationRewardDisplayFailed(u, e, i); }, owner),
      m.onRewardedReceived.subscribe(
          [this](Unit u, const MediationReward& r, Info i) { OnMediationRewardReceived(u, r, i); },
          owner),
  };
  // Requested after subscribing, so the result of this first load reaches the handlers above.
  m.loadRewardedAd(UIController::rewardedAdUnitId);
  // Zero means no listener yet, so a repeated call does not add a second one. The lambda holds a
  // Ref and checks it, since a scene may unload after this component is gone.
  if (unloadedListener_ == 0)
    unloadedListener_ = services().scenes->addUnloadedListener(
        [self = Ref<GhostModeAds>(this)](const Scene& scene, int buildIndex) {
          if (GhostModeAds* g = self.get()) g->OnLevelSceneUnloaded(scene, buildIndex);
        });
}

void GhostModeAds::LoadMediationReward() {
  if (AdServices* a = ads()) a->mediation().loadRewardedAd(UIController::rewardedAdUnitId);
}

// With ads removed, the player gets ghost mode at once without a video. If ghost mode is already
// on, the press is ignored and no ad is spent.
void GhostModeAds::WatchRewardVideo() {
  if (prefs::get(services(), prefs::kAdsRemoved) != 0) {
    grant(true);
    return;
  }
  if (ui_ && ui_->player && ui_->player->m_GhostMode) return;
  ShowRewardAd();
}

void GhostModeAds::ShowRewardAd() {
  // Passes this object as listener, because the reward or the fallback is decided in the show
  // callbacks. Without SDKs the player sees the notice straight away.
  if (AdServices* a = ads())
    a->engine().show(UIController::rewardedPlacementId,
                     ListenerHandle<EngineAdsShowListener>(*this, lifetime()));
  else
    notReady();
}

void GhostModeAds::grant(bool includingStartTasks) {
  // Without an attached interface nothing is granted. Without a player the buttons are still
  // hidden, but no ghost mode is set.
  if (!ui_) return;
  if (ui_->player) ui_->player->m_GhostMode = true;
  if (includingStartTasks) hide(ui_->ghostModeButtonStartTasks);
  hide(ui_->ghostModeButtonSettings);
  hide(ui_->ghostModeButtonTasks);
}

// ---- engine ad SDK callbacks

void GhostModeAds::OnEngineAdsAdLoaded(const std::string&) {
  log::info("Ad Loaded: {}", UIController::rewardedPlacementId);
  // The next failure then waits the shortest time again, 2 s.
  if (ui_) ui_->rewardedVideoRetryAttempt = 0;
}

void GhostModeAds::OnEngineAdsFailedToLoad(const std::string& placementId, EngineAdsLoadError,
                                           const std::string&) {
  // Both the counter and the scheduled call live on ui_, so a failure without an interface is
  // dropped. The counter rises first, giving waits of 2, 4, 8 s and so on.
  if (placementId != UIController::rewardedPlacementId || !ui_) return;
  // Scheduled on the level interface by name, so the retry ends with the level.
  ui_->invoke("LoadRewardEngineAd", ads::retryDelay(++ui_->rewardedVideoRetryAttempt));
}

void GhostModeAds::OnEngineAdsShowFailure(const std::string& placementId, EngineAdsShowError,
                                          const std::string&) {
  // Only this level's rewarded placement may lead to the mediation ad; a failure of another
  // placement is ignored.
  if (placementId != UIController::rewardedPlacementId) return;
  AdServices* a = ads();
  if (a && a->mediation().isRewardedAdReady(UIController::rewardedAdUnitId))
    a->mediation().showRewardedAd(UIController::rewardedAdUnitId);
  else
    notReady();  // a press that did nothing visible would look like a broken button
}

// Prefers the flashing component, falls back to switching the notice object on, and does nothing
// when the level has no notice.
void GhostModeAds::notReady() {
  GameObject* notice = ui_ ? ui_->videoNotReadyNotice : nullptr;
  if (FlashNotice* n = notice ? notice->getComponent<FlashNotice>() : nullptr)
    n->Flash();
  else if (notice)
    notice->setActive(true);
}

void GhostModeAds::OnEngineAdsShowStart(const std::string&) {}
void GhostModeAds::OnEngineAdsShowClick(const std::string&) {}

void GhostModeAds::OnEngineAdsShowComplete(const std::string& placementId,
                                           ShowCompletionState state) {
  // Ghost mode is the reward for a video watched to its end; a skipped one or another placement
  // gives nothing.
  if (placementId != UIController::rewardedPlacementId || state != ShowCompletionState::Completed)
    return;
  log::info("Engine Ads Rewarded Ad Completed");
  // Passing false leaves the start-tasks button as it is; the mediation reward and the ads-removed
  // path pass true and hide it as well.
  grant(false);
  LoadRewardEngineAd();
}

// ---- mediation SDK handlers

void GhostModeAds::OnMediationRewardLoaded(const std::string&, const MediationAdInfo&) {
  if (ui_) ui_->rewardedRetryAttempt = 0;
}

void GhostModeAds::OnMediationRewardLoadFailed(const std::string&, const MediationErrorInfo&) {
  // The retry goes by name through the interface, as for the engine video, but with a separate
  // counter.
  if (ui_) ui_->invoke("LoadMediationReward", ads::retryDelay(++ui_->rewardedRetryAttempt));
}

void GhostModeAds::OnMediationRewardDisplayed(const std::string&, const MediationAdInfo&) {}
void GhostModeAds::OnMediationRewardClicked(const std::string&, const MediationAdInfo&) {}
void GhostModeAds::OnMediationRewardRevenuePaid(const std::string&, const MediationAdInfo&) {}

void GhostModeAds::OnMediationRewardHidden(const std::string&, const MediationAdInfo&) {
  // A shown ad is used up, so the next is requested as soon as this one closes.
  LoadMediationReward();
}

void GhostModeAds::OnMediationRewardDisplayFailed(const std::string&, const MediationErrorInfo&,
                                                  const MediationAdInfo&) {
  LoadMediationReward();
}

void GhostModeAds::OnMediationRewardReceived(const std::string& adUnit, const MediationReward&,
                                             const MediationAdInfo&) {
  // Other code can show rewarded ads through the same SDK event, so the unit is compared before
  // anything is granted.
  if (adUnit == UIController::rewardedAdUnitId) grant(true);
}

// Ignores the scene with build index 0. When another scene unloads, only the reward handler is
// dropped; the other seven stay until onDestroy().
void GhostModeAds::OnLevelSceneUnloaded(const Scene&, int buildIndex) {
  if (buildIndex == 0) return;
  if (AdServices* a = ads()) a->mediation().onRewardedReceived.unsubscribe(subs_[kReceivedSub]);
  subs_[kReceivedSub] = 0;
}

// Every handler goes with the level, so none can reach a level interface that is gone.
void GhostModeAds::onDestroy() {
  // Removed before the SDK check, because the scene listener exists independently of whether the
  // ad service is still there.
  if (unloadedListener_ != 0) services().scenes->removeUnloadedListener(unloadedListener_);
  unloadedListener_ = 0;
  AdServices* a = ads();
  if (!a) return;
  MediationAds& m = a->mediation();
  // The indices follow the order of subscription in InitializeRewardedAds1().
  m.onRewardedLoaded.unsubscribe(subs_[0]);
  m.onRewardedLoadFailed.unsubscribe(subs_[1]);
  m.onRewardedDisplayed.unsubscribe(subs_[2]);
  m.onRewardedClicked.unsubscribe(subs_[3]);
  m.onRewardedRevenuePaid.unsubscribe(subs_[4]);
  m.onRewardedHidden.unsubscribe(subs_[5]);
  m.onRewardedDisplayFailed.unsubscribe(subs_[6]);
  m.onRewardedReceived.unsubscribe(subs_[7]);
  // Clears the ids so that none of the ended subscriptions is kept.
  subs_ = {};
}

}  // namespace nl
