/*
 * Drives the ad service against two scripted ad SDKs and checks which calls reach them, in what
 * order and after what delay. A typical test starts the service, scripts an outcome such as a
 * failed load, runs a frame so that the callback is delivered, and then compares call counts,
 * flags or log lines. Counts add up over a whole test, so later checks compare with a number taken
 * beforehand or rely on the order of the steps.
 */
#include "ads/ad_retry.h"
#include "ads_fixture.h"
#include "platform/store/key_value_store.h"
#include "prefs/prefs.h"

namespace nl {
namespace {

// Attempts are numbered from 1. The sixth is the first to reach 64 s, and the three after it show
// that the doubling stops there.
TEST(AdRetry, BackOffDoublesUpToSixtyFourSeconds) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64, 64};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(ads::retryDelay(n), expected[n - 1]) << n;
}

TEST_F(AdsTest, StartUpDrivesBothSdksInOrderAndSurvivesSceneLoads) {
  ADManager& m = startService();
  // Comparing the whole list checks the order and also that no further call was made.
  EXPECT_EQ(engine().calls, (std::vector<std::string>{
                                "initialize", "load Interstitial_Android", "load Rewarded_Android",
                                "setBannerPosition 3", "loadBanner Banner_Android"}));
  EXPECT_EQ(engine().lastGameId, "7000001") << "the game id comes from the settings";
  EXPECT_FALSE(engine().lastTestMode);
  EXPECT_EQ(mediation().calls,
            (std::vector<std::string>{"setSdkKey", "initialize", "createBanner 000000000000000b",
                                      "setBannerBackgroundColor 000000000000000b",
                                      "loadInterstitial 000000000000000i",
                                      "loadRewarded 000000000000000r"}));
  EXPECT_EQ(mediation().lastBannerColor, Vec4(1, 1, 1, 0));
  // Covers every line caught since the fixture was built, so a leak during start-up fails here
  // too.
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("7000001"), std::string::npos) << "game id logged: " << l;
    EXPECT_EQ(l.find(std::string(86, 'k')), std::string::npos) << "SDK key logged";
  }

  // A second start scene: its copy removes itself and the first keeps its state.
  m.bannerHidden = 1;
  // The flag set above marks the first service: if the copy took over or reset it, the value or
  // the pointer below would differ. The initialize count staying at 1 shows that the copy did not
  // start the SDK again before it went.
  ASSERT_EQ(play.load("AdStart"), "");
  play.frames(2);
  EXPECT_EQ(ADManager::instance, &m);
  EXPECT_EQ(m.bannerHidden, 1);
  EXPECT_EQ(engine().count("initialize"), 1);
  ASSERT_EQ(play.load("MainMenu"), "");
  play.frames(1);
  EXPECT_EQ(ADManager::instance, &m) << "kept across loads";
}

TEST_F(AdsTest, FailedLoadsRetryWithBackOffAndASuccessRestartsTheSeries) {
  startService();
  // Brackets the moment of the retry. For a delay of 2 s, no new load may be seen after about 1.9
  // s, and exactly one must be there about 0.2 s later. The count has to be taken before the
  // failure is scripted.
  auto failAndWait = [&](float expectedDelay) {
    const int before = engine().count("load Interstitial_Android");
    engine().finishLoad("Interstitial_Android", false);
    play.frames(1);
    play.seconds(expectedDelay - 0.1f);
    EXPECT_EQ(engine().count("load Interstitial_Android"), before)
        << "too early: " << expectedDelay;
    play.seconds(0.2f);
    EXPECT_EQ(engine().count("load Interstitial_Android"), before + 1) << expectedDelay;
  };
  // The failures must follow one another with no success between them, since each wait depends on
  // how many came before.
  for (float d : {2.f, 4.f, 8.f}) failAndWait(d);
  EXPECT_TRUE(
      logged("Error loading Ad Unit: Interstitial_Android - NO_FILL - scripted load failure"));
  engine().finishLoad("Interstitial_Android", true);
  play.frames(1);
  EXPECT_EQ(ADManager::instance->interstitialVideoRetryAttempt, 0);
  ADManager::instance->LoadEngineInterAd();  // the next load, after a show
  // A fourth failure in a row would wait 16 s; the success in between brings the wait back to 2 s.
  failAndWait(2);

  // The mediation loads follow the same rule, without a log line.
  mediation().finishRewardedLoad("000000000000000r", false);
  play.frames(1);
  const int before = mediation().count("loadRewarded 000000000000000r");
  // Just past the 2 s of a first failure, so one retry is due and a second is not.
  play.seconds(2.1f);
  EXPECT_EQ(mediation().count("loadRewarded 000000000000000r"), before + 1);
}

TEST_F(AdsTest, InterstitialFallsBackToTheMediationInterstitialOnlyWhenReady) {
  ADManager& m = startService();
  // The not-ready pass has to come first: the show count adds up, so it reads 0 and then 1. In the
  // other order the second pass would still see the 1 from the first.
  for (bool ready : {false, true}) {
    mediation().setInterstitialReady("000000000000000i", ready);
    m.ShowSimpleAd();
    EXPECT_EQ(engine().calls.back(), "show Interstitial_Android");
    engine().failShow("Interstitial_Android");
    play.frames(1);
    EXPECT_EQ(mediation().count("showInterstitial 000000000000000i"), ready ? 1 : 0) << ready;
  }
  EXPECT_TRUE(logged("Showing Ad: Interstitial_Android"));
  EXPECT_TRUE(
      logged("Error showing Ad Unit Interstitial_Android: NOT_READY - scripted show failure"));

  // A finished interstitial loads the next one; the mediation one reloads when hidden.
  const int loads = engine().count("load Interstitial_Android");
  m.ShowAd();
  engine().finishShow("Interstitial_Android", ShowCompletionState::Completed);
  play.frames(1);
  EXPECT_EQ(engine().count("load Interstitial_Android"), loads + 1);
  const int mediationLoads = mediation().count("loadInterstitial 000000000000000i");
  // The handler runs when the queue is worked off, so the count is read after a frame has passed.
  ads.queue().post([this] { mediation().onInterstitialHidden.raise("000000000000000i"); });
  play.frames(1);
  EXPECT_EQ(mediation().count("loadInterstitial 000000000000000i"), mediationLoads + 1);
}

// A rewarded show reported to the service falls back to the mediation rewarded
// ad when it is ready, and to the engine interstitial when it is not.
TEST_F(AdsTest, RewardedShowFailureFallsBackToMediationThenToTheInterstitial) {
  ADManager& m = startService();
  // Here the ready pass comes first. It raises the mediation count to 1, and the second pass must
  // leave it there, which is why both expect 1. The interstitial count is taken anew in each pass
  // and grows by one just when the mediation ad is not ready.
  for (bool ready : {true, false}) {
    mediation().setRewardedReady("000000000000000r", ready);
    const int inter = engine().count("show Interstitial_Android");
    m.OnEngineAdsShowFailure("Rewarded_Android", EngineAdsShowError::NotReady, "not ready");
    EXPECT_EQ(mediation().count("showRewarded 000000000000000r"), 1) << ready;
    EXPECT_EQ(engine().count("show Interstitial_Android"), inter + (ready ? 0 : 1)) << ready;
  }
}

TEST_F(AdsTest, BannerPrefersTheEngineBannerAndFallsBackToTheMediationBanner) {
  ADManager& m = startService();
  // Not loaded yet: the mediation banner stands in.
  m.ShowBanner();
  // bannersShown holds the banners on screen at this moment, unlike the call counts, so hiding
  // empties it again.
  EXPECT_TRUE(mediation().bannersShown.count("000000000000000b"));
  m.HideBanner();
  EXPECT_TRUE(mediation().bannersShown.empty());
  EXPECT_EQ(m.bannerHidden, 1);

  // Hidden before the engine banner loads: nothing is shown, nothing logged.
  engine().finishBannerLoad(true);
  play.frames(1);
  EXPECT_FALSE(engine().bannerShown);
  EXPECT_FALSE(logged("Banner loaded"));

  // The load that finished while the banner was hidden still counts: this call shows the engine
  // banner without another load, and the mediation banner stays away.
  m.ShowBanner();
  EXPECT_TRUE(engine().bannerShown);
  EXPECT_TRUE(mediation().bannersShown.empty());

  // A load error shows the mediation banner, unless the banner is hidden.
  m.OnEngineBannerError("no fill");
  EXPECT_TRUE(logged("Banner Error: no fill"));
  EXPECT_TRUE(mediation().bannersShown.count("000000000000000b"));
  // Hiding first leaves the set empty, so a banner found after the second error could come from
  // that error alone.
  m.HideBanner();
  m.OnEngineBannerError("no fill");
  EXPECT_TRUE(mediation().bannersShown.empty());
}

TEST_F(AdsTest, AdsRemovedSuppressesBannersInterstitialsAndRewardedVideos) {
  // Set before the service starts, so the preference already holds for the first banner load.
  prefs::set(play.store(), prefs::kAdsRemoved, 1);
  ADManager& m = startService();
  engine().finishBannerLoad(true);
  play.frames(1);
  EXPECT_FALSE(engine().bannerShown) << "a loaded banner is not shown";
  // The log line proves that the load was handled, so the missing banner is due to the preference.
  // In the hidden case of the banner test the same line is absent.
  EXPECT_TRUE(logged("Banner loaded"));
  m.bannerHidden = 1;
  m.ShowBanner();
  EXPECT_EQ(m.bannerHidden, 0) << "the flag follows the call even when nothing shows";
  m.ShowSimpleAd();
  m.ShowRewardedVideo();
  EXPECT_FALSE(engine().bannerShown);
  EXPECT_TRUE(mediation().bannersShown.empty());
  EXPECT_EQ(engine().count("show Interstitial_Android"), 0);
  EXPECT_EQ(engine().count("show-unreported Rewarded_Android"), 0);
  // This call does not look at the preference, whereas ShowRewardedVideo above was stopped by it;
  // the count therefore goes from 0 to 1 here.
  m.ShowRewardAd();
  EXPECT_EQ(engine().count("show-unreported Rewarded_Android"), 1) << "not affected";
}

TEST_F(AdsTest, SwitchedOffStopsBannersButNotInterstitialsOrHiding) {
  ADManager& m = startService();
  // A static flag that outlives the service; the fixture clears it before and after each test so
  // that it cannot affect the next one.
  ADManager::adsSwitchedOff = true;
  m.bannerHidden = 1;
  // With ads removed, the same call sets the flag to 0. Here it stays 1, because the switch is
  // checked before the flag is touched.
  m.ShowBanner();
  EXPECT_EQ(m.bannerHidden, 1) << "returns at once";
  // Cleared so that the switch alone, and not the hidden flag, can keep the loaded banner off the
  // screen.
  m.bannerHidden = 0;
  engine().finishBannerLoad(true);
  play.frames(1);
  EXPECT_FALSE(engine().bannerShown);
  m.ShowSimpleAd();
  m.ShowRewardedVideo();
  EXPECT_EQ(engine().count("show Interstitial_Android"), 1);
  EXPECT_EQ(engine().count("show-unreported Rewarded_Android"), 1);
  m.HideBanner();
  EXPECT_EQ(m.bannerHidden, 1);
}

// A callback that comes after its service is gone finds nothing to call.
TEST_F(AdsTest, LateCallbacksAfterTheServiceIsGoneGoNowhere) {
  startService();
  ADManager* m = ADManager::instance;
  // The service lives in the persistent scene, so no scene load would remove it; it is destroyed
  // by hand, and the frame lets that take effect.
  play.engine().scenes().persistentScene().destroy(m->gameObject());
  play.frames(1);
  EXPECT_EQ(ADManager::instance, nullptr);
  engine().finishLoad("Interstitial_Android", false);
  engine().finishBannerLoad(false);
  ads.queue().post([this] {
    mediation().onRewardedLoadFailed.raise("000000000000000r", MediationErrorInfo{1, "x"});
  });
  play.frames(1);
  // The retry test expects this very line after a failed load, so its absence shows that the
  // handler did not run.
  EXPECT_FALSE(
      logged("Error loading Ad Unit: Interstitial_Android - NO_FILL - scripted load failure"));
  // Nothing may stay subscribed: a handler left behind would be called for a service that no
  // longer exists.
  EXPECT_EQ(mediation().onRewardedLoadFailed.count(), 0u);
}

}  // namespace
}  // namespace nl
