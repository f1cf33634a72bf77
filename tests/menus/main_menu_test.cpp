#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "menus/main_menu_script.h"
#include "menus/menus_fixture.h"
#include "platform/app/url_opener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "prefs/prefs.h"

namespace nl {
namespace {

/// A bare menu with `levels` level buttons (each with a marker child), for
/// the unlock table beyond the game's thirteen levels.
std::string bareMenu(int levels) {
  auto markedButton = [](const std::string& name) {
    return "\n[[object]]\nname = \"" + name +
           "\"\n  [[object.component]]\n  type = \"Button\"\n"
           "  [[object.children]]\n  name = \"Mark\"\n";
  };
  std::string s = R"(
[[object]]
name = "Menu"
  [[object.component]]
  type = "AudioSource"
  [[object.component]]
  type = "MainMenuScript"
  musicSlider = "Music"
  muteMusicToggle = "Mute"
  optionsWindow = "Options"
  generalMenu = "General"
  joystickButton = "Joystick"
  swipeButton = "Swipe"
  languageButtons = ["Lang0"]
  levelButtons = [)";
  for (int i = 1; i <= levels; ++i)
    s += (i > 1 ? ", \"Level" : "\"Level") + std::to_string(i) + "\"";
  s += "]\n";
  s += "\n[[object]]\nname = \"Music\"\n  [[object.component]]\n  type = \"Slider\"\n";
  s += "\n[[object]]\nname = \"Mute\"\n  [[object.component]]\n  type = \"Toggle\"\n";
  s += "\n[[object]]\nname = \"Options\"\n\n[[object]]\nname = \"General\"\n";
  s += markedButton("Joystick") + markedButton("Swipe") + markedButton("Lang0");
  for (int i = 1; i <= levels; ++i) s += markedButton("Level" + std::to_string(i));
  return s;
}

using MainMenuTest = MenusTest;

// A fresh install: the five first-run values and nothing else, full music,
// level 1 alone, swipe marked; language 0 is marked once the options open.
// A second start keeps what the player changed since.
TEST_F(MainMenuTest, FirstStartWritesTheDefaultsOnce) {
  play.engine().time().setTimeScale(0);  // as a paused level leaves it
  open("MainMenu");
  KeyValueStore& store = play.store();
  EXPECT_EQ(store.getInt("1stTimeInGame"), 1);
  EXPECT_FLOAT_EQ(store.getFloat("Sensitivity"), 4.9f);
  EXPECT_EQ(store.getInt("Language"), 0);
  EXPECT_TRUE(store.hasKey("Language"));
  EXPECT_FLOAT_EQ(store.getFloat("Volume"), 1.0f);
  EXPECT_FLOAT_EQ(store.getFloat("MusicVolume"), 1.0f);
  for (const char* absent : {"ContrType", "CompletedLevels", "AdsRemoved"})
    EXPECT_FALSE(store.hasKey(absent)) << absent;
  EXPECT_EQ(play.engine().time().timeScale(), 1);

  auto* menu = play.any<MainMenuScript>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(menu->audioSource->volume(), 1.0f);
  EXPECT_TRUE(menu->audioSource->isPlaying());
  ASSERT_EQ(menu->levelButtons.size(), 13u);
  EXPECT_TRUE(menu->levelButtons[0]->interactable && marked(menu->levelButtons[0]));
  for (std::size_t i = 1; i < menu->levelButtons.size(); ++i)
    EXPECT_FALSE(menu->levelButtons[i]->interactable || marked(menu->levelButtons[i])) << i;
  EXPECT_TRUE(marked(menu->swipeButton));
  EXPECT_FALSE(menu->swipeButton->interactable);
  EXPECT_FALSE(marked(menu->joystickButton));
  EXPECT_TRUE(menu->joystickButton->interactable);

  ASSERT_TRUE(play.click("MenuOptionsButton"));
  ASSERT_EQ(menu->languageButtons.size(), 10u);
  EXPECT_TRUE(marked(menu->languageButtons[0]));
  EXPECT_FALSE(menu->languageButtons[0]->interactable);
  for (std::size_t i = 1; i < menu->languageButtons.size(); ++i)
    EXPECT_TRUE(!marked(menu->languageButtons[i]) && menu->languageButtons[i]->interactable);

  prefs::set(store, prefs::kSensitivity, 12.5f);
  open("MainMenu");
  EXPECT_FLOAT_EQ(store.getFloat("Sensitivity"), 12.5f);
}

// The unlock table: winning level n makes n + 1 available; 15 unlocks what
// 14 does; anything outside 1..15 leaves level 1 alone.
TEST_F(MainMenuTest, UnlockTableOverEveryStoredProgress) {
  play.addScene("BareMenu", bareMenu(15));
  struct Case {
    int stored;
    int lastOpen;  // index of the last available button; 0 is level 1 alone
  };
  const Case cases[] = {
      {-1, 0},   // a value play never writes: level 1 alone
      {0, 0},    // nothing won yet
      {1, 1},    // level 1 won: level 2 opens
      {2, 2},    // and so on, one more per level won
      {7, 7},    // midway
      {13, 13},  // the game's last level won
      {14, 14},  // the last button of a 15-button list
      {15, 14},  // more than the list: all of it
      {16, 0},   // past any progress: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    prefs::set(play.store(), prefs::kCompletedLevels, c.stored);
    open("BareMenu");
    auto* menu = play.any<MainMenuScript>();
    ASSERT_NE(menu, nullptr);
    for (int i = 1; i < 15; ++i) {
      const bool available = i <= c.lastOpen;
      EXPECT_EQ(menu->levelButtons[i]->interactable, available) << "index " << i;
      EXPECT_EQ(marked(menu->levelButtons[i]), available) << "index " << i;
    }
  }
}

// A level not yet open carries a padlock; opening it takes the lock away.
TEST_F(MainMenuTest, LockedLevelsShowAPadlock) {
  prefs::set(play.store(), prefs::kCompletedLevels, 2);
  open("MainMenu");
  play.frames(1);
  auto* menu = play.any<MainMenuScript>();
  auto lockShown = [&](std::size_t i) {
    const GameObject* lock =
        play.scene().find("Canvas/StartGameWindow/Level" + std::to_string(i + 1) + "/Lock");
    return lock != nullptr;
  };
  ASSERT_EQ(menu->levelButtons.size(), 13u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(lockShown(i), i > 2) << "level " << i + 1;
  prefs::set(play.store(), prefs::kCompletedLevels, 3);
  menu->UnlockLevels();
  play.frames(1);
  EXPECT_FALSE(lockShown(3)) << "level 4 just opened";
  EXPECT_TRUE(lockShown(4));
}

// The game's own list has 13 buttons. Every level won (13) is the finished
// game and opens every button quietly; a larger stored progress (which play
// never writes) opens them too and is logged, never read past the list.
TEST_F(MainMenuTest, FinishedGameAndProgressBeyondTheListOpenEveryLevel) {
  const struct {
    int completed;
    bool warned;
  } cases[] = {{13, false}, {14, true}, {15, true}};
  for (const auto& c : cases) {
    prefs::set(play.store(), prefs::kCompletedLevels, c.completed);
    std::vector<std::string> warnings;
    {
      log::Listener listener{[&](log::Level level, std::string_view line) {
        if (level >= log::Level::Warn && line.find("level buttons") != std::string_view::npos)
          warnings.emplace_back(line);
      }};
      open("MainMenu");
    }
    auto* menu = play.any<MainMenuScript>();
    for (Button* b : menu->levelButtons)
      EXPECT_TRUE(b->interactable && marked(b)) << "completed " << c.completed;
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << "completed " << c.completed;
    if (c.warned) {
      EXPECT_NE(warnings[0].find("13 level buttons"), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find(std::to_string(c.completed) + " completed levels"),
                std::string::npos)
          << warnings[0];
    }
  }
}

// Mute holds the slider (and the stored volume) at 0; turning it off gives
// back the level the slider had before.
TEST_F(MainMenuTest, MuteHoldsTheMusicAtZeroAndUnmuteRestoresIt) {
  open("MainMenu");
  auto* menu = play.any<MainMenuScript>();
  menu->musicSlider->setValue(0.6f);
  play.frames(1);
  menu->muteMusicToggle->setIsOn(true);
  play.frames(1);
  EXPECT_EQ(menu->musicSlider->value(), 0);
  menu->musicSlider->setValue(0.7f);  // a drag while muted
  play.frames(1);
  EXPECT_EQ(menu->musicSlider->value(), 0);
  EXPECT_FLOAT_EQ(play.store().getFloat("MusicVolume"), 0);
  EXPECT_FLOAT_EQ(menu->audioSource->volume(), 0);
  menu->muteMusicToggle->setIsOn(false);
  play.frames(2);
  EXPECT_FLOAT_EQ(menu->musicSlider->value(), 0.6f) << "the level before mute";
  EXPECT_FLOAT_EQ(play.store().getFloat("MusicVolume"), 0.6f);
  EXPECT_FLOAT_EQ(menu->audioSource->volume(), 0.6f);
  menu->musicSlider->setValue(0.4f);
  play.frames(1);
  EXPECT_FLOAT_EQ(play.store().getFloat("MusicVolume"), 0.4f);
  EXPECT_FLOAT_EQ(menu->audioSource->volume(), 0.4f);
  open("MainMenu");
  EXPECT_FALSE(play.any<MainMenuScript>()->muteMusicToggle->isOn()) << "mute is never stored";
  EXPECT_FLOAT_EQ(play.any<MainMenuScript>()->musicSlider->value(), 0.4f);
}

// A level button passes its number and leads to the loading screen; locked
// levels cannot be pressed.
TEST_F(MainMenuTest, LevelButtonLeadsToTheLoadingScreen) {
  prefs::set(play.store(), prefs::kCompletedLevels, 4);
  open("MainMenu");
  ASSERT_TRUE(play.click("PlayButton"));
  EXPECT_FALSE(play.click("Level6")) << "level 6 is locked";
  EXPECT_EQ(MainMenuScript::levelToLoad, 0);
  ASSERT_TRUE(play.click("Level5"));
  EXPECT_EQ(MainMenuScript::levelToLoad, 5);
  play.frames(1);
  EXPECT_EQ(play.scene().name(), "Loading");
  EXPECT_EQ(play.store().getInt("CompletedLevels"), 4);
}

// Options: opening hides the banner, closing shows it and asks for an
// interstitial unless the remote switch turned ads off.
TEST_F(MainMenuTest, OptionsWindowBannerAndInterstitial) {
  startAds();
  open("MainMenu");
  ASSERT_TRUE(play.click("MenuOptionsButton"));
  EXPECT_EQ(ADManager::instance->bannerHidden, 1);
  ASSERT_TRUE(play.click("CloseMenuOptionsButton"));
  EXPECT_EQ(ADManager::instance->bannerHidden, 0);
  EXPECT_EQ(interstitials(), 1);
  EXPECT_EQ(play.find("Canvas/OptionsWindow"), nullptr) << "closed";

  ADManager::adsSwitchedOff = true;
  ASSERT_TRUE(play.click("MenuOptionsButton"));
  ASSERT_TRUE(play.click("CloseMenuOptionsButton"));
  EXPECT_EQ(interstitials(), 1);
  ASSERT_TRUE(play.click("PlayButton"));
  ASSERT_TRUE(play.click("BackButton"));
  EXPECT_EQ(interstitials(), 1) << "the general panel asks for none either";
  ADManager::adsSwitchedOff = false;
  ASSERT_TRUE(play.click("PlayButton"));
  ASSERT_TRUE(play.click("BackButton"));
  EXPECT_EQ(interstitials(), 2);
}

// Language and scheme buttons store their choice and mark it at once.
TEST_F(MainMenuTest, LanguageAndSchemeChoicesAreStoredAndMarked) {
  open("MainMenu");
  auto* menu = play.any<MainMenuScript>();
  ASSERT_TRUE(play.click("MenuOptionsButton"));
  ASSERT_TRUE(play.click("Language3"));
  EXPECT_EQ(play.store().getInt("Language"), 3);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(marked(menu->languageButtons[i]), i == 3) << i;
    EXPECT_EQ(menu->languageButtons[i]->interactable, i != 3) << i;
  }
  ASSERT_TRUE(play.click("JoystickButton"));
  EXPECT_EQ(play.store().getInt("ContrType"), 1);
  EXPECT_TRUE(marked(menu->joystickButton) && !menu->joystickButton->interactable);
  EXPECT_TRUE(!marked(menu->swipeButton) && menu->swipeButton->interactable);
  ASSERT_TRUE(play.click("SwipeButton"));
  EXPECT_EQ(play.store().getInt("ContrType"), 0);
  EXPECT_TRUE(marked(menu->swipeButton) && !menu->swipeButton->interactable);

  // A stored scheme the game never writes marks neither and changes nothing.
  prefs::set(play.store(), prefs::kContrType, 7);
  open("MainMenu");
  menu = play.any<MainMenuScript>();
  EXPECT_FALSE(marked(menu->swipeButton) || marked(menu->joystickButton));
}

// The store pages go to the URL opener as the settings give them; quitting
// ends the run, by button and by holding the back key.
TEST_F(MainMenuTest, StorePagesAndQuit) {
  const auto out = play.dataDir() / "opened.txt";
  // The address goes last: the script sees it as $1.
  UrlOpener recorder({"sh", "-c", "printf '%s\\n' \"$1\" >> " + out.string(), "sh"});
  play.services().urls = &recorder;
  open("MainMenu");
  // Each opener finishes before the next click, so the file's order is the clicks' order;
  // the wait is bounded in wall time because a loaded machine starts processes slowly.
  const auto waitForOpeners = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recorder.running() > 0 && std::chrono::steady_clock::now() < until) play.frames(1);
  };
  ASSERT_TRUE(play.click("RateButton"));
  waitForOpeners();
  ASSERT_TRUE(play.click("MoreGamesButton"));
  waitForOpeners();
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  auto* menu = play.any<MainMenuScript>();
  EXPECT_EQ(lines, (std::vector<std::string>{menu->storePageUrl, menu->developerPageUrl}));

  EXPECT_FALSE(app.quitRequested());
  ASSERT_TRUE(play.click("QuitButton"));
  EXPECT_TRUE(app.quitRequested());
}

}  // namespace
}  // namespace nl
