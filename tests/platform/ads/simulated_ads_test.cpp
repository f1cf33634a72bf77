// The simulated ad SDKs: callbacks on the main thread from the frame tick,
// loads after their latency, the advertisement panel and its outcomes, late
// callbacks to listeners that are gone, and the settings file.

#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/main_thread_queue.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace nl {
namespace {

// Writes both listener interfaces' callbacks into one list as strings such as "loaded Inter", so a
// test can check order across loads and shows. The thread id is taken at construction, so it must
// be built on the thread that steps the engine.
struct Recorder : EngineAdsLoadListener, EngineAdsShowListener {
  std::vector<std::string> events;
  std::thread::id mainThread = std::this_thread::get_id();
  bool offThread = false;
  bool inTick = false;  // set by the test around engine steps
  bool outsideTick = false;

  // Every callback passes through here. Both flags stay set once raised, so a single check at the
  // end of a test covers all the events before it.
  void note(std::string e) {
    if (std::this_thread::get_id() != mainThread) offThread = true;
    if (!inTick) outsideTick = true;
    events.push_back(std::move(e));
  }
  void OnEngineAdsAdLoaded(const std::string& p) override { note("loaded " + p); }
  void OnEngineAdsFailedToLoad(const std::string& p, EngineAdsLoadError e,
                               const std::string&) override {
    note("failed " + p + " " + std::string(nameOf(e)));
  }
  void OnEngineAdsShowFailure(const std::string& p, EngineAdsShowError e,
                              const std::string&) override {
    note("showFailed " + p + " " + std::string(nameOf(e)));
  }
  void OnEngineAdsShowStart(const std::string& p) override { note("start " + p); }
  void OnEngineAdsShowClick(const std::string& p) override { note("click " + p); }
  void OnEngineAdsShowComplete(const std::string& p, ShowCompletionState s) override {
    note("complete " + p + " " + std::string(nameOf(s)));
  }
};

// Fill rates of 1 and 0 take chance out of the tests: engine loads of known placements succeed and
// mediation loads fail. The latencies differ from zero so that a callback made inside the call can
// be told from one made later.
AdSettings settings() {
  AdSettings s;
  s.gameId = "1234567";
  s.placements = {{"Inter", AdKind::Interstitial}, {"Video", AdKind::Rewarded}};
  s.engineInitLatency = 0.5f;
  s.engineLoadLatency = 1;
  s.engineFillRate = 1;
  s.mediationFillRate = 0;
  s.mediationLoadLatency = 1;
  s.interstitialSeconds = 2;
  s.rewardedSeconds = 4;
  s.rewardedSkipAfter = 1;
  return s;
}

// The constructor sets the UI service before it builds the ads, which are given those services.
// Initialisation starts there too, so its 0.5 s run from the first step of each test.
struct SimulatedAdsTest : ::testing::Test {
  UiSystem ui;
  Engine engine;
  std::unique_ptr<SimulatedAds> ads;
  Recorder rec;
  LifetimeToken recLife;

  SimulatedAdsTest() {
    engine.services().ui = &ui;
    engine.addSubsystem(ui);
    ads = std::make_unique<SimulatedAds>(engine.services(), settings());
    engine.addSubsystem(*ads);
    ads->engine().initialize("1234567", false, {});
  }
  // The engine must let go of the ads before the unique_ptr destroys them; the destructor's body
  // runs ahead of the members' own destruction.
  ~SimulatedAdsTest() override { engine.removeSubsystem(*ads); }
  void seconds(float s) {
    // Fifty steps make a second, so 0.1 s is 5 steps. Adding a half rounds to the nearest count,
    // so a product just under a whole number doesn't lose a step.
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) {
      // The flag is up only during the step, so a callback made straight from load(), show() or a
      // button click raises outsideTick.
      rec.inTick = true;
      engine.step(0.02f);
      rec.inTick = false;
    }
  }
  ListenerHandle<EngineAdsLoadListener> loadTo() { return {rec, recLife}; }
  ListenerHandle<EngineAdsShowListener> showTo() { return {rec, recLife}; }
};

// The task due at 2.0 is posted before the one due at 1.0, so running 1 first shows that due time
// decides and not posting order.
TEST(MainThreadQueue, TasksPostedFromAnyThreadRunOnlyInTheDrainInDueOrder) {
  MainThreadQueue q;
  std::vector<int> order;
  std::thread::id ranOn;
  std::thread sdk([&] {
    q.post([&] { order.push_back(2); }, 2.0);
    q.post(
        [&] {
          ranOn = std::this_thread::get_id();
          order.push_back(1);
        },
        1.0);
  });
  // The join ends the posting thread before order is read, so the test has no race of its own and
  // both tasks are in the queue by the first drain.
  sdk.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the drain";
  q.drain(1.5);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The outer task has no due time and runs in the next drain together with task 2. The task it
  // posts must wait for the drain after that, so a task that keeps posting itself can't hold up a
  // frame for ever.
  q.post([&] { q.post([&] { order.push_back(3); }); });
  q.drain(5);
  EXPECT_EQ(order, (std::vector<int>{1, 2})) << "a task posted while draining waits";
  q.drain(5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The load is asked for before initialisation has finished, so the two latencies add up: 0.5 + 1 =
// 1.5 s. At 0.1 + 1.2 = 1.3 s it is still missing, and at 1.7 s it has arrived. The unknown
// placement fails within 0.1 s, without waiting for initialisation.
TEST_F(SimulatedAdsTest, LoadsCompleteAfterTheirLatencyOnTheMainThreadTick) {
  ads->engine().load("Inter", loadTo());
  ads->engine().load("Nowhere", loadTo());
  std::string failedUnit;
  ads->mediation().onRewardedLoadFailed.subscribe(
      [&](const std::string& u, const MediationErrorInfo&) { failedUnit = u; });
  ads->mediation().loadRewardedAd("0123456789abcdef");
  EXPECT_TRUE(rec.events.empty()) << "never inside the call";
  seconds(0.1f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"failed Nowhere INVALID_ARGUMENT"});
  seconds(1.2f);  // initialisation (0.5 s) and the load (1 s) before it is there
  EXPECT_EQ(rec.events.size(), 1u);
  seconds(0.4f);
  EXPECT_EQ(rec.events.back(), "loaded Inter");
  EXPECT_EQ(failedUnit, "0123456789abcdef") << "fill rate 0";
  EXPECT_FALSE(rec.offThread);
  EXPECT_FALSE(rec.outsideTick);
}

// The first show comes before initialisation is over and is refused. The loop then skips one ad
// and watches the next to its end, loading anew each time.
TEST_F(SimulatedAdsTest, ShowCoversTheGameUntilSkippedOrWatchedToTheEnd) {
  ads->engine().show("Video", showTo());
  seconds(0.1f);
  EXPECT_EQ(rec.events.back(), "showFailed Video NOT_INITIALIZED");
  for (bool watch : {false, true}) {
    ads->engine().load("Video", loadTo());
    seconds(2);
    engine.time().setTimeScale(1);
    ads->engine().show("Video", showTo());
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(engine.time().timeScale(), 0) << "the game stands still under the ad";
    EXPECT_EQ(ads->panelButton(), nullptr) << "no skip at first";
    // The skip button is due after 1 s and the ad ends after 4 s, so 1.1 s and 4.1 s land just
    // past each. The panel gets there although the time scale is 0, so its clock must not follow
    // game time.
    seconds(watch ? 4.1f : 1.1f);
    ASSERT_NE(ads->panelButton(), nullptr);
    // The click closes the panel and restores the time scale at once, but the completion callback
    // waits for a later tick, hence the short run before the event is read.
    ads->panelButton()->click();
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale(), 1) << "restored";
    seconds(0.1f);
    EXPECT_EQ(rec.events.back(), watch ? "complete Video COMPLETED" : "complete Video SKIPPED");
  }
  ads->engine().show("Video", showTo());
  seconds(0.1f);
  EXPECT_EQ(rec.events.back(), "showFailed Video NOT_READY") << "a load is used by one show";
  EXPECT_FALSE(rec.outsideTick);
}

TEST_F(SimulatedAdsTest, ALateCallbackFindsItsListenerGone) {
  auto owner = std::make_unique<LifetimeToken>();
  ads->engine().load("Inter", ListenerHandle<EngineAdsLoadListener>(rec, *owner));
  // The recorder itself lives on; what has gone is the token its handle was made with. The 2 s run
  // passes the 1.5 s at which the load would have reported.
  owner.reset();
  seconds(2);
  EXPECT_TRUE(rec.events.empty());
}

TEST(AdSettingsFile, ShippedFileLoadsAndBadValuesAreNamedWithoutTheirValue) {
  const AdSettingsResult shipped =
      loadAdSettings(std::string(NL_SOURCE_CONTENT_DIR) + "/config/ads.toml");
  ASSERT_TRUE(shipped.ok()) << shipped.error;
  EXPECT_TRUE(isSdkKey(shipped.settings.sdkKey));
  EXPECT_TRUE(isAdUnitId(shipped.settings.levelRewardedAdUnit));
  EXPECT_EQ(shipped.settings.placements.at("Android_rewardedVideo"), AdKind::Rewarded);

  // Messages are matched as prefixes. The column is that of the value: in "fill_rate = 1.5" the
  // value starts at column 13. The ad unit has the right length of 16 but isn't lowercase, so it
  // is refused, and its text must not be echoed.
  struct Case {
    const char* text;
    const char* message;
  } const cases[] = {
      {"[engine]\nfill_rate = 1.5\n", "ads.toml:2:13: [engine] fill_rate must be a number"},
      {"[mediation]\nbanner_ad_unit = \"SECRET0000000000\"\n",
       "ads.toml:2:18: [mediation] banner_ad_unit must be 16 lowercase"},
      {"[switch]\npage = \"http://example.org/s\"\n",
       "ads.toml:2:8: [switch] page must be an https"},
      {"[engine.placements]\nX = \"video\"\n", "ads.toml:2:5: [engine.placements] X must be"},
      {"[panel\n", "ads.toml:1:"},
  };
  for (const Case& c : cases) {
    const AdSettingsResult r = parseAdSettings(c.text, "ads.toml");
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << r.error;
    EXPECT_EQ(r.error.find("SECRET"), std::string::npos) << "the value stays out of the message";
  }
}

}  // namespace
}  // namespace nl
