#include "menus/main_menu_script.h"

#include <algorithm>
#include <cstddef>

#include "menus/menu_ads.h"
#include "platform/app/application.h"
#include "platform/app/url_opener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/operation_binding.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

constexpr int kSwipe = 0;
constexpr int kJoystick = 1;
/// The highest "CompletedLevels" the unlock table knows; 15 unlocks what 14 does.
constexpr int kMaxCompleted = 15;
constexpr int kMaxUnlockIndex = 14;

void setAvailable(Button* b, bool on) {
  b->setInteractable(on);
  setFirstChildShown(b->gameObject(), on);
}

}  // namespace

void MainMenuScript::describe(TypeBuilder<MainMenuScript>& b) {
  b.field("musicSlider", &MainMenuScript::musicSlider)
      .required()
      .field("muteMusicToggle", &MainMenuScript::muteMusicToggle)
      .required()
      .field("optionsWindow", &MainMenuScript::optionsWindow)
      .required()
      .field("generalMenu", &MainMenuScript::generalMenu)
      .required()
      .field("levelButtons", &MainMenuScript::levelButtons)
      .required()
      .field("languageButtons", &MainMenuScript::languageButtons)
      .required()
      .field("joystickButton", &MainMenuScript::joystickButton)
      .required()
      .field("swipeButton", &MainMenuScript::swipeButton)
      .required()
      .field("storePageUrl", &MainMenuScript::storePageUrl)
      .field("developerPageUrl", &MainMenuScript::developerPageUrl)
      .op("OpenStartGameWindow", &MainMenuScript::OpenStartGameWindow)
      .op("OpenGeneralMenu", &MainMenuScript::OpenGeneralMenu)
      .op("OpenOptionsWindow", &MainMenuScript::OpenOptionsWindow)
      .op("CloseOptionsWindow", &MainMenuScript::CloseOptionsWindow)
      .op("LoadLevel", &MainMenuScript::LoadLevel)
      .op("SetLanguage", &MainMenuScript::SetLanguage)
      .op("ChooseJoystContr", &MainMenuScript::ChooseJoystContr)
      .op("ChooseSwContr", &MainMenuScript::ChooseSwContr)
      .op("VoteApp", &MainMenuScript::VoteApp)
      .op("OtherApps", &MainMenuScript::OtherApps)
      .op("QuitGame", &MainMenuScript::QuitGame)
      .op("CheckStartSettings", &MainMenuScript::CheckStartSettings)
      .op("UpdateLanguage", &MainMenuScript::UpdateLanguage)
      .op("ChangeContr", &MainMenuScript::ChangeContr)
      .op("SetActiveContrTypeSign", &MainMenuScript::SetActiveContrTypeSign)
      .op("UnlockLevels", &MainMenuScript::UnlockLevels);
}

// Everything at creation, so the menu is right on its first drawn frame and
// whatever the previous scene left (a paused level) is undone.
void MainMenuScript::awake() {
  services().time->setTimeScale(1);
  if (services().audio) services().audio->setListenerVolume(1);
  audioSource = gameObject().getComponent<AudioSource>();
  CheckStartSettings();
  UpdateLanguage();
  ChangeContr();
  // Level 1 stays as the scene set it up: always available.
  for (std::size_t i = 1; i < levelButtons.size(); ++i) setAvailable(levelButtons[i], false);
  for (Button* b : languageButtons) setAvailable(b, false);
  UnlockLevels();
  SetActiveContrTypeSign();
}

void MainMenuScript::CheckStartSettings() {
  const Services& s = services();
  if (prefs::get(s, prefs::kFirstTimeInGame) == 0) {
    prefs::set(s, prefs::kFirstTimeInGame, 1);
    prefs::set(s, prefs::kSensitivity, prefs::kFirstRunSensitivity);
    prefs::set(s, prefs::kLanguage, prefs::kFirstRunLanguage);
    prefs::set(s, prefs::kVolume, prefs::kFirstRunVolume);
    prefs::set(s, prefs::kMusicVolume, prefs::kFirstRunMusicVolume);
    audioSource->setVolume(1);
  }
  muteMusicToggle->setIsOn(false);
  const float music = prefs::get(s, prefs::kMusicVolume);
  audioSource->setVolume(music);
  musicSlider->setValue(music);
  optionsWindow->setActive(false);
  generalMenu->setActive(true);
}

void MainMenuScript::UnlockLevels() {
  const int c = prefs::get(services(), prefs::kCompletedLevels);
  if (c < 1 || c > kMaxCompleted) return;
  const int last = std::min(c, kMaxUnlockIndex);
  for (int i = 1; i <= last; ++i) {
    // Past the last button there is no next level to open: with every level
    // won that is the finished game. Only a won level without a button of its
    // own is a scene fault, said once.
    if (static_cast<std::size_t>(i) >= levelButtons.size()) {
      if (static_cast<std::size_t>(c) > levelButtons.size())
        log::warn("MainMenuScript: {} level buttons cannot show {} completed levels",
                  levelButtons.size(), c);
      return;
    }
    setAvailable(levelButtons[static_cast<std::size_t>(i)], true);
  }
}

void MainMenuScript::ChangeContr() {
  const int type = prefs::get(services(), prefs::kContrType);
  if (type != kSwipe && type != kJoystick) return;
  swipeButton->setInteractable(type != kSwipe);
  joystickButton->setInteractable(type != kJoystick);
  SetActiveContrTypeSign();
}

void MainMenuScript::SetActiveContrTypeSign() {
  setFirstChildShown(swipeButton->gameObject(), false);
  setFirstChildShown(joystickButton->gameObject(), false);
  const int type = prefs::get(services(), prefs::kContrType);
  if (type == kSwipe) setFirstChildShown(swipeButton->gameObject(), true);
  if (type == kJoystick) setFirstChildShown(joystickButton->gameObject(), true);
}

void MainMenuScript::UpdateLanguage() {
  for (Button* b : languageButtons) {
    b->setInteractable(true);
    setFirstChildShown(b->gameObject(), false);
  }
  const int i = prefs::get(services(), prefs::kLanguage);
  // The writers only store indices of existing buttons; anything else is a
  // damaged store, and marking nothing is the harmless answer.
  if (i < 0 || static_cast<std::size_t>(i) >= languageButtons.size()) {
    log::warn("MainMenuScript: stored language {} has no button", i);
    return;
  }
  Button* current = languageButtons[static_cast<std::size_t>(i)];
  current->setInteractable(false);
  setFirstChildShown(current->gameObject(), true);
}

// The stored music volume follows the slider every frame, so leaving the menu
// at any moment keeps what the player set. Unmuting gives back the level the
// slider had: a mute switch that forgets the volume is a second slider.
void MainMenuScript::update() {
  const bool muted = muteMusicToggle->isOn();
  if (muted && !wasMuted_) volumeBeforeMute_ = musicSlider->value();
  if (!muted && wasMuted_) musicSlider->setValue(volumeBeforeMute_);
  wasMuted_ = muted;
  if (muted) musicSlider->setValue(0);
  const float v = musicSlider->value();
  prefs::set(services(), prefs::kMusicVolume, v);
  audioSource->setVolume(v);
}

void MainMenuScript::OpenStartGameWindow() {
  generalMenu->setActive(false);
}

void MainMenuScript::OpenGeneralMenu() {
  generalMenu->setActive(true);
  if (!menu_ads::adsSwitchedOff()) menu_ads::showSimpleAd();
  menu_ads::showBanner();
}

void MainMenuScript::OpenOptionsWindow() {
  optionsWindow->setActive(true);
  menu_ads::hideBanner();
  UpdateLanguage();
}

void MainMenuScript::CloseOptionsWindow() {
  optionsWindow->setActive(false);
  menu_ads::showBanner();
  UpdateLanguage();
  if (!menu_ads::adsSwitchedOff()) menu_ads::showSimpleAd();
}

void MainMenuScript::LoadLevel(int level) {
  levelToLoad = level;
  services().scenes->loadScene("Loading");
}

void MainMenuScript::SetLanguage(int language) {
  prefs::set(services(), prefs::kLanguage, language);
  UpdateLanguage();
}

void MainMenuScript::ChooseJoystContr() {
  prefs::set(services(), prefs::kContrType, kJoystick);
  ChangeContr();
}

void MainMenuScript::ChooseSwContr() {
  prefs::set(services(), prefs::kContrType, kSwipe);
  ChangeContr();
}

void MainMenuScript::VoteApp() {
  openPage(storePageUrl, "store page");
}

void MainMenuScript::OtherApps() {
  openPage(developerPageUrl, "developer page");
}

void MainMenuScript::openPage(const std::string& url, std::string_view what) {
  if (!services().urls) {
    log::warn("no way to open web addresses in this run: {} not opened", what);
    return;
  }
  (void)services().urls->open(url);  // a refused address or failed start is logged there
}

void MainMenuScript::QuitGame() {
  if (!services().app) {
    log::warn("MainMenuScript: no application to quit in this run");
    return;
  }
  services().app->quit();
}

}  // namespace nl
