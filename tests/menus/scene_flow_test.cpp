#include <gtest/gtest.h>

#include <string>

#include "menus/load_game.h"
#include "menus/logo.h"
#include "menus/menu_button.h"
#include "menus/menus_fixture.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

using SceneFlowTest = MenusTest;

constexpr std::string_view kEmpty = "[[object]]\nname = \"Empty\"\n";

// One loading screen per seed: exactly one hint, the bar in 5 to 7 random
// steps, one interstitial once the bar passes 60 %, and at 99 % the banner
// goes and the level named by levelToLoad loads.
TEST_F(SceneFlowTest, LoadingScreenFillsThenLoadsTheChosenLevel) {
  startAds();
  play.addScene("7", kEmpty);
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    play.engine().random().seed(seed);
    MainMenuScript::levelToLoad = 7;
    const int adsBefore = interstitials();
    open("Loading");
    auto* loading = play.any<LoadGame>();
    ASSERT_NE(loading, nullptr);
    int shown = 0;
    for (GameObject* h : loading->hints) shown += h->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(loading->hints[static_cast<std::size_t>(loading->hintIndex)]->activeSelf());
    EXPECT_EQ(ADManager::instance->bannerHidden, 0) << "banner shown";

    const double start = play.engine().time().time();
    float fill = 0, fillAtAd = -1, fillBeforeAd = -1;
    int steps = 0;
    while (play.scene().name() == "Loading" && play.engine().time().time() - start < 25) {
      play.frames(1);
      if (play.scene().name() != "Loading") break;
      const float now = loading->progressFill->fillAmount();
      if (now != fill) ++steps;
      if (fillAtAd < 0 && interstitials() > adsBefore) {
        fillAtAd = now;
        fillBeforeAd = fill;
      }
      fill = now;
    }
    const double lasted = play.engine().time().time() - start;
    ASSERT_EQ(play.scene().name(), "7") << "seed " << seed;
    EXPECT_GE(fill + 0.22f, 0.99f);
    EXPECT_TRUE(steps >= 4 && steps <= 6) << steps << " steps shown before the last";
    EXPECT_TRUE(lasted >= 4.5 && lasted <= 20.4) << lasted;
    EXPECT_EQ(interstitials(), adsBefore + 1) << "once per loading screen";
    EXPECT_GE(fillAtAd, 0.6f);
    EXPECT_LT(fillBeforeAd, 0.6f);
    EXPECT_EQ(ADManager::instance->bannerHidden, 1) << "banner hidden before the level";
  }
}

// With ads switched off remotely the screen asks for no interstitial, unless
// the player presses the commercial button; after that none follows.
TEST_F(SceneFlowTest, LoadingScreenInterstitialAndTheSwitch) {
  startAds();
  play.addScene("3", kEmpty);
  MainMenuScript::levelToLoad = 3;
  ADManager::adsSwitchedOff = true;
  open("Loading");
  ASSERT_TRUE(reach("3", 25));
  EXPECT_EQ(interstitials(), 0);

  ADManager::adsSwitchedOff = false;
  open("Loading");
  play.any<LoadGame>()->ShowCommercial();
  EXPECT_EQ(interstitials(), 1);
  ASSERT_TRUE(reach("3", 25));
  EXPECT_EQ(interstitials(), 1);
}

// The start scene's two ways to the menu: 2.8 s of game time, or 180 frames
// since the application started (at once when those have already passed).
TEST_F(SceneFlowTest, StartSceneLeadsToTheMenu) {
  play.addScene("LogoOnly",
                "[[object]]\nname = \"L\"\n  [[object.component]]\n  type = \"Logo\"\n");
  play.addScene("TimerOnly",
                "[[object]]\nname = \"T\"\n  [[object.component]]\n  type = \"MainMenuLoad\"\n");
  open("TimerOnly");
  play.seconds(2.7f);
  EXPECT_EQ(play.scene().name(), "TimerOnly");
  play.seconds(0.2f);
  EXPECT_EQ(play.scene().name(), "MainMenu");

  play.frames(10);
  ASSERT_GT(play.engine().time().frameCount(), Logo::kFrames);
  ASSERT_EQ(play.load("LogoOnly"), "");
  play.frames(1);
  EXPECT_EQ(play.scene().name(), "MainMenu") << "180 frames have already gone by";
}

TEST(LogoTest, WaitsForTheApplicationsFrame180) {
  Playthrough play;
  play.addScene("LogoOnly",
                "[[object]]\nname = \"L\"\n  [[object.component]]\n  type = \"Logo\"\n");
  ASSERT_EQ(play.load("LogoOnly"), "");
  play.frames(static_cast<int>(Logo::kFrames) - 2 - play.engine().time().frameCount());
  EXPECT_EQ(play.scene().name(), "LogoOnly");
  play.frames(3);
  EXPECT_EQ(play.scene().name(), "MainMenu");
}

// The back key: held in the menu it quits; a press where SceneExit sits
// loads "SchoolSceneMenu" once per press; a ButtonClick loads its scene.
TEST_F(SceneFlowTest, BackKeyInTheMenuAndTheExitScenes) {
  open("MainMenu");
  play.keyDown("escape");
  play.frames(1);
  EXPECT_TRUE(app.quitRequested());
  play.keyUp("escape");

  const std::string exitScene =
      "[[object]]\nname = \"X\"\n  [[object.component]]\n  type = \"SceneExit\"\n";
  play.addScene("ExitHere", exitScene);
  play.addScene("SchoolSceneMenu", exitScene);
  int loads = 0;
  play.engine().scenes().addUnloadedListener([&](const Scene&, int) { ++loads; });
  open("ExitHere");
  loads = 0;
  play.keyDown("escape");
  play.frames(10);
  EXPECT_EQ(play.scene().name(), "SchoolSceneMenu");
  EXPECT_EQ(loads, 1) << "held, the key does not press again";
  play.keyUp("escape");
  play.frames(1);
  play.keyDown("escape");
  play.frames(2);
  EXPECT_EQ(loads, 2);
  play.keyUp("escape");

  play.addScene("WithButton",
                "[[object]]\nname = \"B\"\n  [[object.component]]\n"
                "  type = \"MenuButton\"\n  sceneName = \"MainMenu\"\n");
  open("WithButton");
  play.get<MenuButton>("B")->ButtonClick();
  play.frames(1);
  EXPECT_EQ(play.scene().name(), "MainMenu");
}

// The menu's panels by keyboard: Enter presses the marked button, Tab moves
// the mark, Escape goes back without quitting; only on the general panel does
// the held back key quit.
TEST_F(SceneFlowTest, MenuPanelsByKeyboard) {
  prefs::set(play.store(), prefs::kCompletedLevels, 4);
  open("MainMenu");
  GameObject* general = play.find("Canvas/GeneralMenu");
  ASSERT_NE(general, nullptr);
  play.tapKey("return");  // PLAY is marked first
  EXPECT_FALSE(general->activeSelf());
  play.tapKey("escape");
  EXPECT_TRUE(general->activeSelf()) << "back from the level buttons";
  EXPECT_FALSE(app.quitRequested());

  play.tapKey("tab");  // to OPTIONS
  play.tapKey("space");
  ASSERT_NE(play.find("Canvas/OptionsWindow"), nullptr);
  play.tapKey("escape");
  EXPECT_EQ(play.find("Canvas/OptionsWindow"), nullptr);
  EXPECT_FALSE(app.quitRequested());

  play.tapKey("up");  // the mark was kept on OPTIONS; PLAY is above it
  play.tapKey("return");
  ASSERT_FALSE(general->activeSelf());
  for (int i = 0; i < 4; ++i) play.tapKey("tab");  // level 1 to level 5; 6 is locked
  play.tapKey("return");
  EXPECT_EQ(MainMenuScript::levelToLoad, 5);
  EXPECT_FALSE(app.quitRequested());
}

// In a level the back key pauses in the options window and closes it again.
TEST_F(SceneFlowTest, BackKeyInALevelPausesAndResumes) {
  play.addScene("Room", rooms::basicLevel());
  open("Room");
  play.frames(2);
  play.keyDown("escape");
  play.frames(1);
  play.keyUp("escape");
  play.frames(1);
  EXPECT_NE(play.find("Canvas/OptionsWindow"), nullptr);
  EXPECT_EQ(play.engine().time().timeScale(), 0);
  play.keyDown("escape");
  play.frames(1);
  play.keyUp("escape");
  play.frames(1);
  EXPECT_EQ(play.find("Canvas/OptionsWindow"), nullptr);
  EXPECT_EQ(play.engine().time().timeScale(), 1);
  EXPECT_FALSE(app.quitRequested());
}

// The whole way in: start scene, menu, level button, loading screen, level 1,
// with the one ad service alive throughout.
TEST_F(SceneFlowTest, PlaythroughFromTheStartSceneIntoLevelOne) {
  std::string problems;
  log::Listener listen([&](log::Level level, std::string_view line) {
    if (level >= log::Level::Warn) problems += std::string(line) + "\n";
  });
  ASSERT_EQ(play.load("Start"), "");
  ADManager* service = ADManager::instance;
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(reach("MainMenu", 4));
  EXPECT_EQ(ADManager::instance, service) << "kept across the load";
  play.frames(1);
  ASSERT_TRUE(play.click("PlayButton"));
  ASSERT_TRUE(play.click("Level1"));
  ASSERT_TRUE(reach("Loading", 1));
  const bool reached = reach("1", 25);
  ASSERT_TRUE(reached) << play.scene().name() << " t=" << play.engine().time().time() << " fill "
                       << play.any<LoadGame>()->progressFill->fillAmount() << " scale "
                       << play.engine().time().timeScale() << problems;
  play.frames(10);
  FirstPersonController* p = play.player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_LevelNumber, 1);
  EXPECT_EQ(ADManager::instance, service);
}

}  // namespace
}  // namespace nl
