// The level's advertising: banner and interstitial requests around the level
// windows and exits, the timed interstitial, and the rewarded ghost mode.

#include "ads/level_ads.h"
#include "ads/ghost_mode_ads.h"
#include "ads_fixture.h"
#include "level_ui/ui_controller.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

// The level's own rewarded ads. Both names differ from the service's "Rewarded_Android" and
// "000000000000000r", so a count by name tells the level's calls from the service's.
constexpr const char* kPlacement = "Android_rewardedVideo";
constexpr const char* kUnit = "00000000000000ab";

// Adds a running level to the ad service. The pointers belong to the scene and are valid from
// startLevel until that scene is left.
struct LevelAdsTest : AdsTest {
  UIController* ui = nullptr;
  FirstPersonController* player = nullptr;

  // A failed ASSERT leaves just this function, not the test that called it. The tests therefore
  // wrap the call in ASSERT_NO_FATAL_FAILURE; without that they would go on with null pointers.
  // The service comes first so that it is already there when the level starts.
  void startLevel() {
    startService();
    play.addScene("4", rooms::basicLevel());
    ASSERT_EQ(play.load("4"), "");
    play.frames(2);
    ui = play.get<UIController>("Canvas");
    ASSERT_NE(ui, nullptr);
    player = ui->player;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ui->ghostModeButtonStartTasks, nullptr);
  }
  // Calls an operation by its registered name, the way a bound button names it. The name must
  // exist on the component, as the lookup result is used directly.
  void op(const char* name) { ui->type()->findOperation(name)->call(*ui); }
  bool shown(GameObject* o) const { return o->activeSelf(); }
};

TEST_F(LevelAdsTest, LevelStartHidesTheBannerAndLoadsBothRewardedAds) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  EXPECT_EQ(ADManager::instance->bannerHidden, 1);
  // These first loads set the base for the later tests: one load of each rewarded ad exists as
  // soon as the level has started.
  EXPECT_EQ(engine().count(std::string("load ") + kPlacement), 1);
  EXPECT_EQ(mediation().count(std::string("loadRewarded ") + kUnit), 1);
  EXPECT_TRUE(logged(std::string("Loading Ad: ") + kPlacement));
  EXPECT_EQ(UIController::rewardedAdUnitId, kUnit) << "from the settings";

  // A failed load retries in 2 s on the level interface; a success resets the count.
  engine().finishLoad(kPlacement, false);
  play.frames(1);
  EXPECT_EQ(ui->rewardedVideoRetryAttempt, 1);
  // Just past the 2 s wait of a first failure, so the count goes from 1 to 2.
  play.seconds(2.1f);
  EXPECT_EQ(engine().count(std::string("load ") + kPlacement), 2);
  engine().finishLoad(kPlacement, true);
  play.frames(1);
  EXPECT_EQ(ui->rewardedVideoRetryAttempt, 0);
  EXPECT_TRUE(logged(std::string("Ad Loaded: ") + kPlacement));
}

TEST_F(LevelAdsTest, CompletedEngineVideoGrantsGhostModeAndASkippedOneNothing) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  op("WatchRewardVideo");
  EXPECT_EQ(engine().calls.back(), std::string("show ") + kPlacement);
  // A skipped video ends without a reward, so the buttons and the load count must be as they were
  // after level start.
  engine().finishShow(kPlacement, ShowCompletionState::Skipped);
  play.frames(1);
  EXPECT_FALSE(player->m_GhostMode);
  EXPECT_TRUE(shown(ui->ghostModeButtonSettings));
  EXPECT_EQ(engine().count(std::string("load ") + kPlacement), 1) << "a skip loads nothing";

  // The second video is started through another operation, and it ends in the same show of the
  // same placement.
  op("ShowRewardAd");
  engine().finishShow(kPlacement, ShowCompletionState::Completed);
  play.frames(1);
  EXPECT_TRUE(player->m_GhostMode);
  EXPECT_FALSE(shown(ui->ghostModeButtonSettings));
  EXPECT_FALSE(shown(ui->ghostModeButtonTasks));
  EXPECT_TRUE(shown(ui->ghostModeButtonStartTasks)) << "an engine reward leaves this one";
  EXPECT_TRUE(logged("Engine Ads Rewarded Ad Completed"));
  EXPECT_EQ(engine().count(std::string("load ") + kPlacement), 2) << "the next video loads";

  // Taken after the two shows above, so the check holds whatever their number, as long as the last
  // press adds none.
  const int shows = engine().count(std::string("show ") + kPlacement);
  op("WatchRewardVideo");
  EXPECT_EQ(engine().count(std::string("show ") + kPlacement), shows) << "already a ghost";
}

TEST_F(LevelAdsTest, FailedEngineShowFallsBackToTheMediationRewardedAd) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  op("WatchRewardVideo");
  engine().failShow(kPlacement);
  play.frames(1);
  // The unit has not been marked ready yet, so the fallback is passed over and the notice appears
  // instead.
  EXPECT_EQ(mediation().count(std::string("showRewarded ") + kUnit), 0) << "not ready";
  EXPECT_FALSE(player->m_GhostMode);
  // Neither video can be shown: the press says so instead of doing nothing.
  ASSERT_TRUE(shown(ui->videoNotReadyNotice));
  EXPECT_EQ(play.find("Canvas/VideoNotReadyNotice/Text")->getComponent<Text>()->text,
            "Video not ready yet");
  // With game time stopped, a notice timed by it would still be visible after 3 s. The scale is
  // put back to 1 because the rest of the test needs time to run.
  play.engine().time().setTimeScale(0);
  play.seconds(3);
  EXPECT_FALSE(shown(ui->videoNotReadyNotice)) << "gone in real time, paused or not";
  play.engine().time().setTimeScale(1);

  // The same press and the same failure as before; readiness is the one thing that differs, and it
  // turns the notice into a mediation show.
  mediation().setRewardedReady(kUnit, true);
  op("WatchRewardVideo");
  engine().failShow(kPlacement);
  play.frames(1);
  ASSERT_EQ(mediation().count(std::string("showRewarded ") + kUnit), 1);
  // Taken while the ad is still open, so that the load following its close can be told from the
  // earlier ones.
  const int loads = mediation().count(std::string("loadRewarded ") + kUnit);
  mediation().rewardAndClose(kUnit);
  play.frames(1);
  EXPECT_TRUE(player->m_GhostMode);
  // Unlike a reward from the engine video, this one also hides the button in the start tasks
  // window.
  for (GameObject* b :
       {ui->ghostModeButtonStartTasks, ui->ghostModeButtonSettings, ui->ghostModeButtonTasks})
    EXPECT_FALSE(shown(b)) << b->name();
  // Both the level and the ad service reload the mediation ad it closed.
  EXPECT_EQ(mediation().count(std::string("loadRewarded ") + kUnit), loads + 1);
}

TEST_F(LevelAdsTest, AdsRemovedGrantsTheRewardWithoutAVideo) {
  // Must be in the store before the level starts, as startLevel also brings up the service.
  prefs::set(play.store(), prefs::kAdsRemoved, 1);
  ASSERT_NO_FATAL_FAILURE(startLevel());
  // Clicks the real button instead of calling the operation, so the binding is tested as well. The
  // reward is there at once, with no frame in between.
  ASSERT_TRUE(play.click("GhostModeButtonStartTasks")) << "the HUD binds it to WatchRewardVideo";
  EXPECT_TRUE(player->m_GhostMode);
  for (GameObject* b :
       {ui->ghostModeButtonStartTasks, ui->ghostModeButtonSettings, ui->ghostModeButtonTasks})
    EXPECT_FALSE(shown(b)) << b->name();
  EXPECT_EQ(engine().count(std::string("show ") + kPlacement), 0);
}

TEST_F(LevelAdsTest, WindowsAndExitsRequestBannersAndInterstitials) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  // The banner has to be loaded first; otherwise opening a window would bring up the mediation
  // banner and bannerShown would stay false.
  engine().finishBannerLoad(true);
  play.frames(1);
  ADManager& m = *ADManager::instance;
  // A running total for the whole test, so each step below expects the previous number, plus one
  // where an interstitial is due.
  const auto inters = [&] { return engine().count("show Interstitial_Android"); };

  op("OpenOptionsWindow");
  EXPECT_EQ(m.bannerHidden, 0);
  EXPECT_TRUE(engine().bannerShown);
  op("CloseOptionsWindow");
  EXPECT_EQ(m.bannerHidden, 1);
  EXPECT_EQ(inters(), 1);

  // Switched off: closing a window asks for no interstitial; restart and
  // the commercial button still do.
  ADManager::adsSwitchedOff = true;
  op("OpenHelpWindow");
  // The total stays at 1: with the switch on, closing a window no longer asks for an interstitial,
  // while the two operations after it raise the total to 2 and 3.
  op("CloseHelpWindow");
  EXPECT_EQ(inters(), 1);
  op("ShowCommercial");
  EXPECT_EQ(inters(), 2);
  op("RestartGame");
  EXPECT_EQ(inters(), 3);
  play.frames(1);
}

TEST_F(LevelAdsTest, TimedInterstitialCountsGameTimeOnly) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  const auto inters = [&] { return engine().count("show Interstitial_Android"); };
  op("OpenCurrentTasksWindow");  // paused: the timer stands still
  // Longer than the 120 s to the first timed interstitial, so a timer that ran on while paused
  // would show one here.
  play.seconds(130);
  EXPECT_EQ(inters(), 0);
  op("CloseTasks");
  EXPECT_EQ(inters(), 1) << "the closed window's own interstitial";
  // Together with the few frames played so far this stays below 120 s. The next 2 s cross that
  // mark.
  play.seconds(119);
  EXPECT_EQ(inters(), 1);
  play.seconds(2);
  EXPECT_EQ(inters(), 2) << "120 s of play after level start";
  // Play time is now about 421 s, just past 120 + 300 = 420, so exactly one more is due.
  play.seconds(300);
  EXPECT_EQ(inters(), 3) << "then every 300 s";
}

TEST_F(LevelAdsTest, ContinueAsksForTheRewardedVideoAndGrantsNothing) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  op("ContinueGame");
  // The request goes to the service's rewarded video, not to the level's own placement.
  EXPECT_EQ(engine().count("show-unreported Rewarded_Android"), 1);
  play.frames(1);
  EXPECT_EQ(play.scene().name(), "Loading");
}

// After the level is gone, its handlers neither run nor stay subscribed.
TEST_F(LevelAdsTest, LateCallbacksAfterTheLevelEndedFindItGone) {
  ASSERT_NO_FATAL_FAILURE(startLevel());
  // Leaves a video open when the level ends, so that its callbacks arrive late.
  mediation().setRewardedReady(kUnit, true);
  op("WatchRewardVideo");
  // The level holds one of the subscriptions at this point; one less is what must remain when it
  // has gone.
  const std::size_t serviceOnly = mediation().onRewardedReceived.count() - 1;
  op("ExitToMenu");
  play.frames(2);
  ASSERT_EQ(play.scene().name(), "MainMenu");
  EXPECT_EQ(mediation().onRewardedReceived.count(), serviceOnly);
  EXPECT_EQ(mediation().onRewardedHidden.count(), 1u) << "only the ad service's";

  // Each of these would have an effect in a living level: the failure a retry after 2 s, the
  // completed show a reward and the next load.
  engine().finishLoad(kPlacement, false);
  engine().finishShow(kPlacement, ShowCompletionState::Completed);
  mediation().rewardAndClose(kUnit);
  play.seconds(3);  // no retry is scheduled for a level that is gone
  // The single load is the one from level start; a retry or a reload would have made it 2.
  EXPECT_EQ(engine().count(std::string("load ") + kPlacement), 1);
}

}  // namespace
}  // namespace nl
