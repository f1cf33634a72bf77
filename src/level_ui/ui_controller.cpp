/*
 * Runs the level's windows, pausing and ways out, and reports each of these moments to the
 * installed advertising. awake() makes the spawned object, start() finds the player and the
 * ghost-mode buttons and then hides the transient widgets, and from there the button operations
 * drive everything. The window operations all go through setWindow(), which keeps one order of
 * showing, advertising, player update and time scale. The ways out set the time scale to 1 before
 * they load a scene.
 */
#include "level_ui/ui_controller.h"

#include <string>

#include "level_ui/level_advertising.h"
#include "platform/app/url_opener.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "player/first_person_controller.h"
#include "prefs/run_values.h"

namespace nl {

namespace {

// One pointer for the whole program, not one per UIController. ad() calls through it whenever it
// is set, so the installer must keep the object alive until it installs null or another one.
LevelAdvertising* gAdvertising = nullptr;

// ContinueGame goes to the main menu after this level instead of loading the next one.
constexpr int kLastLevel = 13;
constexpr float kStartNoticeLife = 6.0f;  // s of game time

void hide(GameObject* o) {
  if (o) o->setActive(false);
}

}  // namespace

void setLevelAdvertising(LevelAdvertising* ads) {
  gAdvertising = ads;
}
LevelAdvertising* levelAdvertising() {
  return gAdvertising;
}

void UIController::describe(TypeBuilder<UIController>& b) {
  b.field("sensitivitySlider", &UIController::sensitivitySlider)
      .field("volumeSlider", &UIController::volumeSlider)
      .field("musicVolumeSlider", &UIController::musicVolumeSlider)
      .field("staminaSlider", &UIController::staminaSlider)
      .field("staminaBar", &UIController::staminaBar)
      .field("throwForceSlider", &UIController::throwForceSlider)
      .field("spawnTemplate", &UIController::spawnTemplate)
      .field("spawnPoint", &UIController::spawnPoint)
      .field("optionsWindow", &UIController::optionsWindow)
      .field("tasksWindow", &UIController::tasksWindow)
      .field("helpWindow", &UIController::helpWindow)
      .field("startNotice", &UIController::startNotice)
      .field("hudElement1", &UIController::hudElement1)
      .field("hudElement2", &UIController::hudElement2)
      .field("hudElement3", &UIController::hudElement3)
      .field("gameOverWindow", &UIController::gameOverWindow)
      .field("winWindow", &UIController::winWindow)
      .field("itemIcon", &UIController::itemIcon)
      .field("eatButton", &UIController::eatButton)
      .field("keyIcon", &UIController::keyIcon)
      .field("openLockButton", &UIController::openLockButton)
      .field("hideButton", &UIController::hideButton)
      .field("unHideButton", &UIController::unHideButton)
      .field("doorButton", &UIController::doorButton)
      .field("pickButton", &UIController::pickButton)
      .field("dropButton", &UIController::dropButton)
      .field("activateButton", &UIController::activateButton)
      .field("disActivateButton", &UIController::disActivateButton)
      .field("hudElement4", &UIController::hudElement4)
      .field("hudElement5", &UIController::hudElement5)
      .field("hudElement6", &UIController::hudElement6)
      .field("hudElement7", &UIController::hudElement7)
      .field("foodCountText", &UIController::foodCountText)
      .field("videoNotReadyNotice", &UIController::videoNotReadyNotice)
      .field("storePageUrl", &UIController::storePageUrl)
      .op("OpenOptionsWindow", &UIController::OpenOptionsWindow)
      .op("CloseOptionsWindow", &UIController::CloseOptionsWindow)
      .op("OpenCurrentTasksWindow", &UIController::OpenCurrentTasksWindow)
      .op("CloseTasks", &UIController::CloseTasks)
      .op("OpenHelpWindow", &UIController::OpenHelpWindow)
      .op("CloseHelpWindow", &UIController::CloseHelpWindow)
      .op("RestartGame", &UIController::RestartGame)
      .op("ExitToMenu", &UIController::ExitToMenu)
      .op("ContinueGame", &UIController::ContinueGame)
      .op("RateAppLink", &UIController::RateAppLink)
      .op("ShowCommercial", &UIController::ShowCommercial)
      .op("WatchRewardVideo", &UIController::WatchRewardVideo)
      .op("ShowRewardAd", &UIController::ShowRewardAd)
      .op("Show", &UIController::Show)
      .op("LoadRewardEngineAd", &UIController::LoadRewardEngineAd)
      .op("LoadMediationReward", &UIController::LoadMediationReward);
}

// At creation, so that the object exists before any start-up looks for it.
void UIController::awake() {
  // Both fields are optional as a pair: with either one unset, nothing is spawned.
  if (!spawnTemplate || !spawnPoint) return;
  scene().instantiate(*spawnTemplate, spawnPoint->position(), spawnPoint->rotation());
}

void UIController::start() {
  GameObject* p = scene().findWithTag("Player");
  // May stay null, in which case the level still starts: later uses of player check it and fall
  // back to 0 or skip the update.
  player = p ? p->getComponent<FirstPersonController>() : nullptr;
  if (!player)
    log::error(
        "level interface: no object tagged 'Player' with a "
        "FirstPersonController");
  // Sent once player is set, so the handler can already use it, but before the ghost-mode buttons
  // have been looked up.
  ad(AdMoment::LevelStartup);

  // Looked up before the windows are hidden: a name look-up finds shown objects
  // only.
  ghostModeButtonStartTasks = scene().find("GhostModeButtonStartTasks");
  ghostModeButtonSettings = scene().find("GhostModeButtonSettings");
  ghostModeButtonTasks = scene().find("GhostModeButtonTasks");
  // The handler runs inside this call, with the ghost-mode pointers filled in but the windows not
  // yet hidden by the code below.
  ad(AdMoment::TimedInterstitial);

  for (GameObject* o : {optionsWindow, tasksWindow, helpWindow, unHideButton, hideButton, eatButton,
                        gameOverWindow, winWindow, doorButton, itemIcon, keyIcon, openLockButton})
    hide(o);
  // This field is a Button rather than a GameObject, so it needs its own null check before its
  // object can be reached; hide() covers null for the others.
  if (pickButton) hide(&pickButton->gameObject());
  hide(activateButton);
  hide(disActivateButton);
  hide(videoNotReadyNotice);

  if (foodCountText) foodCountText->text = std::to_string(player ? player->m_FoodCount : 0);
  // The destruction is scheduled, not immediate, and counts game time, so a pause makes the notice
  // last longer.
  if (startNotice) scene().destroy(*startNotice, kStartNoticeLife);
}

// Only the options window asks for the player update, on opening as well as on closing; tasks and
// help pass false.
void UIController::OpenOptionsWindow() {
  setWindow(optionsWindow, true, true, 0);
}
void UIController::CloseOptionsWindow() {
  setWindow(optionsWindow, false, true, 1);
}
void UIController::OpenCurrentTasksWindow() {
  setWindow(tasksWindow, true, false, 0);
}
void UIController::CloseTasks() {
  setWindow(tasksWindow, false, false, 1);
}
void UIController::OpenHelpWindow() {
  setWindow(helpWindow, true, false, 0);
}
void UIController::CloseHelpWindow() {
  setWindow(helpWindow, false, false, 1);
}

// The advertising hears of the window before the time scale changes, so on opening its handler
// still runs at the old scale. A missing window object skips only the showing or hiding; the other
// steps still run.
void UIController::setWindow(GameObject* window, bool shown, bool updatePlayer, float timeScale) {
  if (window) window->setActive(shown);
  ad(shown ? AdMoment::WindowOpened : AdMoment::WindowHidden);
  if (updatePlayer && player) player->UpdateSensitOptions();
  // Help or tasks opened from the options window return to it still paused.
  const UiSystem* ui = services().ui;
  // Must come after the window is hidden, or the window being closed would count as a pausing one.
  // Closing help over open options asks for 1, finds options still shown and sets 0; closing
  // options last leaves the 1 in place.
  if (!shown && ui && ui->pausingWindowShown()) timeScale = 0;
  setTimeScale(timeScale);
  // Sent on each close, after the scale is set, even when another window keeps it at 0.
  if (!shown) ad(AdMoment::WindowClosed);
}

// May be pressed in a paused window, so time is set running before the ad request and the load.
void UIController::RestartGame() {
  setTimeScale(1);
  ad(AdMoment::Restart);
  // A scene outside the build list (a test scene) has no index; its name
  // serves.
  if (scene().buildIndex() >= 0)
    services().scenes->loadScene(scene().buildIndex());
  else
    services().scenes->loadScene(scene().name());
}

// The banner request goes out while the time scale is still as the button press found it; the
// interstitial follows once it is 1.
void UIController::ExitToMenu() {
  ad(AdMoment::ExitBanner);
  setTimeScale(1);
  ad(AdMoment::ExitInterstitial);
  services().scenes->loadScene("MainMenu");
}

void UIController::ContinueGame() {
  setTimeScale(1);
  ad(AdMoment::Continue);
  // Without a player the level counts as 0, so the code below goes on to level 1.
  const int level = player ? player->m_LevelNumber : 0;
  if (level == kLastLevel) {
    services().scenes->loadScene("MainMenu");
    return;
  }
  // The Loading scene is loaded by name alone, so the target is left in RunValues first: after
  // level 12 this is 13, while level 13 has already returned above.
  RunValues::levelToLoad = level + 1;
  services().scenes->loadScene("Loading");
}

void UIController::RateAppLink() {
  // The address opener may be absent in a run, so it is checked before use.
  if (!services().urls) {
    log::warn("no way to open web addresses in this run: store page not opened");
    return;
  }
  (void)services().urls->open(storePageUrl);  // a refused or failed start is logged there
}

// This and the five operations below only forward a moment; with no advertising installed they do
// nothing.
void UIController::ShowCommercial() {
  ad(AdMoment::Commercial);
}
void UIController::WatchRewardVideo() {
  ad(AdMoment::WatchRewardVideo);
}
void UIController::ShowRewardAd() {
  ad(AdMoment::ShowRewardAd);
}
void UIController::Show() {
  ad(AdMoment::TimedShow);
}
void UIController::LoadRewardEngineAd() {
  ad(AdMoment::LoadRewardEngineAd);
}
void UIController::LoadMediationReward() {
  ad(AdMoment::LoadMediationReward);
}

// A direct call: the handler finishes before the calling operation goes on, and gets this
// controller so that it can reach its widgets and retry counters.
void UIController::ad(AdMoment moment) {
  if (gAdvertising) gAdvertising->at(moment, *this);
}

void UIController::setTimeScale(float s) {
  services().time->setTimeScale(s);
}

}  // namespace nl
