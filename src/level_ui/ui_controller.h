#pragma once
// The level's on-screen interface on the object "Canvas": it makes the
// level's spawned object at creation, hides the transient widgets at level
// start, opens and closes the three pausing windows (options, tasks, help),
// and leads out of the level (restart, next level, main menu). The player
// controller takes most widgets from here and shows and hides them itself.
// The level advertising joins through level_advertising.h and adds its own
// button operations (ShowCommercial, WatchRewardVideo, ShowRewardAd).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/scene.h"
#include "player/level_widgets.h"

namespace nl {

class FirstPersonController;
class GameObject;
class Transform;
enum class AdMoment;

class UIController : public Component, public LevelWidgets {
 public:
  static constexpr std::string_view kTypeName = "UIController";
  static void describe(TypeBuilder<UIController>& b);

  /// Placement of the rewarded ad in the engine's ad SDK (level advertising).
  static inline std::string rewardedPlacementId = "Android_rewardedVideo";
  /// Ad unit of the rewarded ad in the mediation SDK; a setting the level
  /// advertising fills from content/config, never a literal.
  static inline std::string rewardedAdUnitId;

  // Run-time state used by the level advertising.
  std::int32_t rewardedRetryAttempt = 0;            ///< Mediation rewarded reload attempts. [>= 0]
  std::int32_t rewardedVideoRetryAttempt = 0;       ///< Engine-SDK rewarded reload attempts. [>= 0]
  GameObject* ghostModeButtonStartTasks = nullptr;  ///< Found by name at level start; may be null.
  GameObject* ghostModeButtonSettings = nullptr;    ///< Found by name at level start; may be null.
  GameObject* ghostModeButtonTasks = nullptr;       ///< Found by name at level start; may be null.

  // Scene-set fields; the play-time widgets the player controller takes at
  // its start come from LevelWidgets.
  std::shared_ptr<ObjectTemplate> spawnTemplate;  ///< Made once at creation.
  Transform* spawnPoint = nullptr;                ///< World pose of that object.
  GameObject* optionsWindow = nullptr;
  GameObject* tasksWindow = nullptr;
  GameObject* helpWindow = nullptr;
  GameObject* startNotice = nullptr;  ///< Destroyed 6 s after level start.
  /// Flashed when a ghost-mode button finds no video to show; optional.
  GameObject* videoNotReadyNotice = nullptr;
  FirstPersonController* player = nullptr;  ///< Found by the tag "Player" at level start.

  /// The game's store page (https); a setting given in the HUD content.
  std::string storePageUrl;

  // Button operations.
  void OpenOptionsWindow();
  void CloseOptionsWindow();
  void OpenCurrentTasksWindow();
  void CloseTasks();
  void OpenHelpWindow();
  void CloseHelpWindow();
  void RestartGame();
  void ExitToMenu();
  void ContinueGame();
  void RateAppLink();

  // Level advertising (src/ads/): handed to the installed LevelAdvertising.
  void ShowCommercial();
  void WatchRewardVideo();
  void ShowRewardAd();
  void Show();
  void LoadRewardEngineAd();
  void LoadMediationReward();

  void awake() override;
  void start() override;

 private:
  /// Shows or hides one window, then the player update, then the time scale.
  void setWindow(GameObject* window, bool shown, bool updatePlayer, float timeScale);
  void ad(AdMoment moment);
  void setTimeScale(float s);
};

}  // namespace nl
