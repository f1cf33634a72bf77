#pragma once
// The level's on-screen widgets that the player controller shows, hides and
// fills during play. The level UI (UIController on "Canvas") owns them and is
// found through this type, so the player needs nothing from the level UI.

namespace nl {

class Button;
class GameObject;
class Slider;
class Text;

struct LevelWidgets {
  Slider* sensitivitySlider = nullptr;  ///< Options window; maximum 40, set by the player.
  Slider* volumeSlider = nullptr;       ///< Options window; maximum 1.
  Slider* musicVolumeSlider = nullptr;  ///< Options window; maximum 1.
  Slider* staminaSlider = nullptr;      ///< Stamina over its maximum. [0, 1]
  GameObject* staminaBar = nullptr;     ///< Holds the stamina slider; shown below full stamina.
  Slider* throwForceSlider = nullptr;   ///< Throw meter; maximum 2.3, set by the player.
  GameObject* hudElement1 = nullptr;    ///< Play-time control, hidden and shown by the player.
  GameObject* hudElement2 = nullptr;
  GameObject* hudElement3 = nullptr;
  GameObject* gameOverWindow = nullptr;
  GameObject* winWindow = nullptr;
  GameObject* itemIcon = nullptr;
  GameObject* eatButton = nullptr;
  GameObject* keyIcon = nullptr;
  GameObject* openLockButton = nullptr;
  GameObject* hideButton = nullptr;
  GameObject* unHideButton = nullptr;
  GameObject* doorButton = nullptr;
  Button* pickButton = nullptr;
  Button* dropButton = nullptr;
  GameObject* activateButton = nullptr;
  GameObject* disActivateButton = nullptr;
  GameObject* hudElement4 = nullptr;
  GameObject* hudElement5 = nullptr;
  GameObject* hudElement6 = nullptr;
  GameObject* hudElement7 = nullptr;
  Text* foodCountText = nullptr;  ///< Filled at level start.

 protected:
  // Only a component that carries the widgets is ever made.
  LevelWidgets() = default;
  LevelWidgets(const LevelWidgets&) = default;
  LevelWidgets& operator=(const LevelWidgets&) = default;
  ~LevelWidgets() = default;
};

}  // namespace nl
