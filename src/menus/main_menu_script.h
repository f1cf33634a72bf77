#pragma once
// The controller of the scene "MainMenu": the general panel, the start-game
// window with the level buttons, the options window (music volume, mute,
// language, control scheme), level unlocking from the stored progress, the
// menu music, the two store pages and quitting. Its class-wide levelToLoad
// carries the chosen level to the loading screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "prefs/run_values.h"

namespace nl {

class AudioSource;
class Button;
class GameObject;
class Slider;
class Toggle;

class MainMenuScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "MainMenuScript";
  static void describe(TypeBuilder<MainMenuScript>& b);

  /// Level scene the loading screen loads next; written by the level buttons
  /// and the win window's next-level action, never stored. 0 at program
  /// start. [0, 13] The value itself lives in RunValues, below the menus.
  static inline std::int32_t& levelToLoad = RunValues::levelToLoad;

  Slider* musicSlider = nullptr;      ///< Menu music volume, used as is. [0, 1]
  Toggle* muteMusicToggle = nullptr;  ///< While on, holds the music slider at 0.
  GameObject* optionsWindow = nullptr;
  /// The top panel; hiding it shows the start-game window behind it.
  GameObject* generalMenu = nullptr;
  /// Index 0 is level 1; each button's first child marks the level available.
  std::vector<Button*> levelButtons;
  /// One per language index 0..9; the first child marks the current language.
  std::vector<Button*> languageButtons;
  AudioSource* audioSource = nullptr;  ///< The menu music on this object, taken at creation.
  Button* joystickButton = nullptr;    ///< First child: the joystick scheme's mark.
  Button* swipeButton = nullptr;       ///< First child: the swipe scheme's mark.

  /// The game's store page (https); a setting given in the menu's content.
  std::string storePageUrl;
  /// The maker's page of games in the same store (https); a setting.
  std::string developerPageUrl;

  // Button operations.
  void OpenStartGameWindow();
  void OpenGeneralMenu();
  void OpenOptionsWindow();
  void CloseOptionsWindow();
  /// Level number of the button. [1, 13]
  void LoadLevel(int level);
  /// Language index of the button. [0, 9]
  void SetLanguage(int language);
  void ChooseJoystContr();
  void ChooseSwContr();
  void VoteApp();
  void OtherApps();
  void QuitGame();

  // Steps of the set-up, also run by the operations above.
  void CheckStartSettings();
  void UpdateLanguage();
  void ChangeContr();
  void SetActiveContrTypeSign();
  void UnlockLevels();

  void awake() override;
  void update() override;

 private:
  void openPage(const std::string& url, std::string_view what);

  bool wasMuted_ = false;       ///< The mute toggle as the last frame saw it.
  float volumeBeforeMute_ = 0;  ///< Slider value when mute was turned on. [0, 1]
};

}  // namespace nl
