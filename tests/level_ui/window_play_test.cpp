// The level's windows played as a person plays them, through the real
// devices: caught and won, then TRY AGAIN, MENU and NEXT with the mouse, the
// keyboard and a gamepad; which window is on top and takes input; and the
// full-screen ad that nothing under it may hear.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level_ui/ui_controller.h"
#include "platform/ads/ad_panel.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

constexpr std::string_view kStandIn = "[[object]]\nname = \"StandIn\"\n";

// Level 7 is won by bringing the loot home: the loot lies where the player
// stands, home is 4 m ahead.
std::string winRoom() {
  return rooms::basicLevel() +
         "\n[[object]]\nname = \"Loot\"\nprefab = \"loot\"\nposition = [0, 0.9, 0]\n"
         "\n[[object]]\nname = \"Home\"\nprefab = \"home\"\nposition = [0, 0, 4]\n";
}

// The enemy stands 9 m ahead, facing the player.
std::string catchRoom() {
  return rooms::basicLevel() +
         "\n[[object]]\nname = \"Enemy\"\nprefab = \"enemy\"\nposition = [0, 0.9, 9]\n"
         "rotation = [0, 180, 0]\n"
         "\n[[object]]\nname = \"NavMesh\"\n  [[object.component]]\n  type = \"NavMeshSurface\"\n";
}

enum class Device { Mouse, Keyboard, Gamepad };

const char* nameOf(Device d) {
  return d == Device::Mouse ? "mouse" : d == Device::Keyboard ? "keyboard" : "gamepad";
}

struct WindowPlay : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play;
  UIController* ui = nullptr;

  WindowPlay() {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    RunValues::levelToLoad = 0;
    play.addScene("MainMenu", kStandIn);
    play.addScene("Loading", kStandIn);
  }
  ~WindowPlay() override { RunValues::levelToLoad = 0; }

  void start(const std::string& scene) {
    play.addScene("7", scene);
    ASSERT_EQ(play.load("7"), "");
    play.frames(2);
    ui = play.get<UIController>("Canvas");
    ASSERT_NE(ui, nullptr);
    // As on a desktop in play: the mouse looks around until a window shows.
    play.input().setMouseLook(true);
    ASSERT_TRUE(play.input().mouseLook());
  }
  float timeScale() { return play.engine().time().timeScale(); }
  std::string sceneName() { return play.scene().name(); }
  bool shown(const GameObject* o) const { return o && o->activeInHierarchy(); }

  /// Walks at the enemy until caught and the CAUGHT window is up.
  void getCaught() {
    ASSERT_NO_FATAL_FAILURE(start(catchRoom()));
    FirstPersonController* p = play.player();
    play.holdAxis("Vertical", 1);
    ASSERT_TRUE(play.runUntil([&] { return p->m_IsCaught; }, 20)) << "never caught";
    play.releaseAxes();
    ASSERT_TRUE(play.runUntil([&] { return shown(ui->gameOverWindow); }, 5));
  }
  /// Walks home with the loot and waits for the win window.
  void win() {
    ASSERT_NO_FATAL_FAILURE(start(winRoom()));
    FirstPersonController* p = play.player();
    play.holdAxis("Vertical", 1);
    ASSERT_TRUE(play.runUntil([&] { return p->m_LevelWon; }, 10)) << "never won";
    play.releaseAxes();
    ASSERT_TRUE(play.runUntil([&] { return shown(ui->winWindow); }, 7));
  }
  /// Presses the button `steps` places right of the window's first one.
  void press(Device d, const char* button, int steps) {
    switch (d) {
      case Device::Mouse:
        ASSERT_TRUE(play.mouseClick(button));
        break;
      case Device::Keyboard:
        for (int i = 0; i < steps; ++i) play.tapKey("right");
        play.tapKey("return");
        break;
      case Device::Gamepad:
        for (int i = 0; i < steps; ++i) play.tapPad("dpright");
        play.tapPad("south");
        break;
    }
    play.frames(2);  // the scene load at the end of the frame
  }
};

TEST_F(WindowPlay, CaughtThenTryAgainOrMenuWithEveryDevice) {
  for (Device d : {Device::Mouse, Device::Keyboard, Device::Gamepad}) {
    for (bool again : {true, false}) {
      SCOPED_TRACE(std::string(nameOf(d)) + (again ? ", TRY AGAIN" : ", MENU"));
      ASSERT_NO_FATAL_FAILURE(getCaught());
      EXPECT_FALSE(play.input().mouseLook()) << "the CAUGHT window gives the mouse back";
      EXPECT_FALSE(play.find("Canvas/GameOverWindow/Body")->getComponent<Text>()->text.empty())
          << "the body says how it ended";
      // Nothing turns the view under the window.
      Transform& body = play.player()->transform();
      const Quat facing = body.rotation();
      play.input().onMouseMove({400, 400}, {300, 0});
      play.holdSwipe({30, 0});
      play.frames(10);
      play.holdSwipe({0, 0});
      EXPECT_EQ(body.rotation(), facing);

      press(d, again ? "TryAgainButton" : "GameOverMenuButton", again ? 0 : 1);
      EXPECT_EQ(sceneName(), again ? "7" : "MainMenu");
      EXPECT_EQ(timeScale(), 1);
      if (again) {
        ASSERT_NE(play.player(), nullptr);
        EXPECT_FALSE(play.player()->m_IsCaught) << "a fresh level";
      }
    }
  }
}

TEST_F(WindowPlay, WonThenNextWithEveryDevice) {
  for (Device d : {Device::Mouse, Device::Keyboard, Device::Gamepad}) {
    SCOPED_TRACE(nameOf(d));
    RunValues::levelToLoad = 0;
    ASSERT_NO_FATAL_FAILURE(win());
    EXPECT_FALSE(play.input().mouseLook());
    EXPECT_FALSE(play.find("Canvas/WinWindow/Body")->getComponent<Text>()->text.empty());
    // Escape on the win window opens no options over it.
    play.tapKey("escape");
    EXPECT_FALSE(shown(ui->optionsWindow));
    EXPECT_FALSE(play.mouseClick("OptionsButton") && shown(ui->optionsWindow));
    press(d, "NextLevelButton", 0);
    EXPECT_EQ(sceneName(), "Loading");
    EXPECT_EQ(RunValues::levelToLoad, 8);
  }
}

// One window on top takes the input: the start notice lies under the
// options window and never blocks its sliders; help and tasks opened from
// the options window return to it still paused; the win window, due while the
// game is paused in the options window, waits for it to close.
TEST_F(WindowPlay, OneWindowOnTopAndTheNoticeUnderIt) {
  ASSERT_NO_FATAL_FAILURE(start(winRoom()));
  ASSERT_NE(play.find("Canvas/StartNotice"), nullptr);
  play.tapKey("escape");
  ASSERT_TRUE(shown(ui->optionsWindow)) << "Escape pauses in the options window";
  EXPECT_EQ(timeScale(), 0);
  EXPECT_FALSE(play.input().mouseLook());

  // A mouse drag on the sound slider, where the notice lies on screen.
  Slider& volume = *ui->volumeSlider;
  const Rect r = play.ui().rectOf(volume.gameObject());
  volume.setValue(0);
  play.input().onMouseMove({r.x + 2, r.y + r.h / 2}, {0, 0});
  play.input().onMouseButton(0, true);
  play.frames(1);
  play.input().onMouseMove({r.x + r.w * 0.75f, r.y + r.h / 2}, {r.w * 0.75f, 0});
  play.input().onMouseButton(0, false);
  play.frames(1);
  EXPECT_NEAR(volume.value(), 0.75f, 0.1f) << "the slider, not the notice, takes the drag";

  struct Case {
    const char* key;
    GameObject* UIController::*window;
  } const cases[] = {{"t", &UIController::tasksWindow},
                     {"f1", &UIController::helpWindow},
                     {"tab", nullptr}};  // Tab in a window moves the mark, opens nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    play.tapKey(c.key);
    if (!c.window) {
      EXPECT_EQ(play.ui().topWindow()->gameObject().name(), "OptionsWindow");
      continue;
    }
    GameObject* w = ui->*c.window;
    ASSERT_TRUE(shown(w));
    EXPECT_EQ(play.ui().topWindow(), w->getComponent<UiWindow>());
    play.tapKey("escape");
    EXPECT_FALSE(shown(w));
    EXPECT_TRUE(shown(ui->optionsWindow)) << "back in the options window";
    EXPECT_EQ(timeScale(), 0) << "still paused";
  }
  play.tapKey("escape");
  EXPECT_FALSE(shown(ui->optionsWindow));
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(play.input().mouseLook());

  // Won, then paused before the win window is due: it waits for the options
  // window to close, so it never lies over it.
  FirstPersonController* p = play.player();
  play.holdAxis("Vertical", 1);
  ASSERT_TRUE(play.runUntil([&] { return p->m_LevelWon; }, 10));
  play.releaseAxes();
  play.tapKey("escape");
  ASSERT_TRUE(shown(ui->optionsWindow));
  play.seconds(8);
  EXPECT_FALSE(shown(ui->winWindow));
  play.tapKey("escape");
  ASSERT_TRUE(play.runUntil([&] { return shown(ui->winWindow); }, 6));
  EXPECT_FALSE(shown(ui->optionsWindow));
}

AdSettings adSettings() {
  AdSettings s;
  s.gameId = "1234567";
  s.placements = {{"Inter", AdKind::Interstitial}, {"Strip", AdKind::Banner}};
  s.engineInitLatency = 0.1f;
  s.engineLoadLatency = 0.1f;
  s.engineFillRate = 1;
  s.mediationFillRate = 0;
  s.interstitialSeconds = 2;
  return s;
}

// Under the full-screen ad no key reaches the level, and when it closes the
// level goes on as its windows ask (paused in a window, else running), not at
// the time scale seen when it opened. A banner lies under the panel.
TEST_F(WindowPlay, NothingUnderTheAdHearsTheKeys) {
  ASSERT_NO_FATAL_FAILURE(start(winRoom()));
  SimulatedAds ads(play.services(), adSettings());
  play.engine().addSubsystem(ads);
  ads.engine().initialize("1234567", false, {});
  ads.engine().load("Inter", {});
  ads.engine().loadBanner("Strip", {});
  play.seconds(0.5f);
  ads.engine().showBanner("Strip", {});
  play.frames(1);

  for (bool optionsOpen : {false, true}) {
    SCOPED_TRACE(optionsOpen ? "opened over the options window" : "opened during play");
    if (optionsOpen) play.tapKey("escape");
    ASSERT_EQ(shown(ui->optionsWindow), optionsOpen);
    ads.engine().show("Inter", {});
    ASSERT_TRUE(ads.showing());
    for (const char* key : {"escape", "t", "tab", "f1", "e", "return"}) play.tapKey(key);
    play.tapPad("start");
    EXPECT_EQ(shown(ui->optionsWindow), optionsOpen) << "no key reached the level";
    EXPECT_FALSE(shown(ui->tasksWindow));
    EXPECT_FALSE(shown(ui->helpWindow));
    EXPECT_TRUE(ads.showing()) << "Escape cannot skip before the button is offered";

    // The banner is drawn before (under) the panel's backdrop.
    const auto& items = play.ui().collectDrawList();
    int bannerAt = -1, panelAt = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const Component* src = items[i].source;
      if (!src) continue;
      if (src->gameObject().name() == "EngineBanner") bannerAt = i;
      if (src->gameObject().name() == "AdPanel" && panelAt < 0) panelAt = i;
    }
    ASSERT_GE(bannerAt, 0);
    ASSERT_GE(panelAt, 0);
    EXPECT_LT(bannerAt, panelAt);

    play.seconds(2.2f);
    play.tapKey("escape");  // the close button is offered now: Escape closes the ad
    play.frames(2);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(shown(ui->optionsWindow), optionsOpen);
    EXPECT_EQ(timeScale(), optionsOpen ? 0 : 1);
    ads.engine().load("Inter", {});
    play.seconds(0.3f);
  }
  play.engine().removeSubsystem(ads);
}

}  // namespace
}  // namespace nl
