#pragma once
// The player of every level: moves the character capsule from the movement
// input, turns body and camera from the look input, runs the stamina that
// limits running, jumps, plays footsteps, bobs the camera and pushes loose
// bodies aside. Each frame it casts one look ray through the screen centre
// for the pick, door and lock probes and picks the normal or chase music.
// It also hosts the handlers of the level's buttons and trigger zones and
// decides the level's outcome; those live in the first_person_*.cpp files
// beside this one, one file per feature.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"
#include "player/head_bob.h"
#include "player/mouse_look.h"

namespace nl {

class AudioClip;
class AudioSource;
class Button;
class Camera;
class CharacterController;
class DoorContrScript;
class GameObject;
class HidingCam;
struct LevelWidgets;
class LockControl;
class MusicPlayer;
class Slider;
class Transform;

/// A ray in world space; `direction` has unit length.
struct LookRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

class FirstPersonController : public Component {
 public:
  static constexpr std::string_view kTypeName = "FirstPersonController";
  static void describe(TypeBuilder<FirstPersonController>& b);

  static constexpr float kWalkSpeed = 4.2f;   ///< Ground speed walking (m/s).
  static constexpr float kRunSpeed = 7.0f;    ///< Ground speed running with stamina (m/s).
  static constexpr float kPushFactor = 0.1f;  ///< Impulse per unit of capsule velocity (kg).

  // Flags read by other components, and the throw charge.
  bool m_GhostMode = false;        ///< The enemy ignores the player (rewarded ghost mode).
  bool m_IsChased = false;         ///< Written by the enemy's chase; selects the chase music.
  SequenceHandle m_ChargeRoutine;  ///< The running throw-charge sequence.
  bool m_IsCharging = false;
  Slider* m_ThrowForceSlider = nullptr;  ///< Throw meter; maximum 2.3.
  float m_ThrowForce = 1;                ///< Throw-force factor at release. [0, 2.3]
  GameObject* m_EndingObject = nullptr;  ///< Shown by the last level's ending (scene).
  bool m_IsHidden = false;               ///< Hiding in a bed; read by the enemy.

  // Task progress and listener bookkeeping.
  bool m_ObjectActivated = false;
  bool m_ObjectDeactivated = false;
  bool m_HasActivationItem = false;
  bool m_HasDeactivationItem = false;
  bool m_HasLoot = false;
  bool m_PickListenerAdded = false;
  bool m_RunPressed = false;  ///< The on-screen run button is held.
  bool m_HasKey = false;
  bool m_LockListenerAdded = false;
  bool m_DoorListenerAdded = false;

  // Outcome flags, stamina and motion state.
  bool m_LevelWon = false;
  bool m_IsCaught = false;  ///< Stops movement (look goes on); read by the enemy.
  bool m_IsHolding = false;
  float m_Stamina = 100;         ///< Current stamina; may dip just below 0 while running.
  float m_MaxStamina = 100;      ///< [Limit: > 0]
  bool m_JumpRequested = false;  ///< A jump press waiting for a grounded physics step.
  float m_StepDistance = 0;      ///< Step-cycle distance so far (m).
  float m_NextStepAt = 0;        ///< Step-cycle distance of the next footstep (m).
  bool m_InJump = false;
  bool m_WasGrounded = false;
  std::int32_t m_FoodCount = 0;    ///< Food carried. [>= 0]
  std::int32_t m_LevelNumber = 0;  ///< The level scene's name as a number. [1, 13]

  // References, look probe and widgets.
  LevelWidgets* m_UiController = nullptr;             ///< The level UI's widgets (on "Canvas").
  Vec3 m_ScreenCentre{0};                             ///< Integer halves of the window size (px).
  LayerMask m_LockRayIgnoreMask = LayerMask::none();  ///< Layers the lock probe ignores (scene).
  Button* m_DoorButton = nullptr;
  Button* m_OpenLockButton = nullptr;
  DoorContrScript* m_TargetDoor = nullptr;
  LockControl* m_TargetLock = nullptr;
  GameObject* m_PickedObject = nullptr;
  GameObject* m_ActivationObject = nullptr;    ///< Hidden at set-up (scene).
  GameObject* m_DeactivationTarget = nullptr;  ///< Switched off by DisActivateObject (scene).
  HidingCam* m_HidingPlace = nullptr;
  LookRay m_LookRay;
  RaycastHit m_LookHit;              ///< Hit of the latest probe; the three probes share it.
  Transform* m_HandPoint = nullptr;  ///< Where a carried object is held (scene).
  Slider* m_StaminaSlider = nullptr;
  GameObject* m_StaminaBar = nullptr;
  std::shared_ptr<AudioClip> m_ThrowSound;
  Slider* m_SensitivitySlider = nullptr;
  std::shared_ptr<AudioClip> m_CaughtSound;
  Slider* m_VolumeSlider = nullptr;
  Slider* m_MusicVolumeSlider = nullptr;
  std::shared_ptr<AudioClip> m_EatSound;
  MusicPlayer* m_MusicPlayer = nullptr;
  std::shared_ptr<AudioClip> m_UnlockSound;
  std::shared_ptr<AudioClip> m_DoorSound;
  /// Played instead of m_DoorSound when the door button shuts an open door; none keeps m_DoorSound.
  std::shared_ptr<AudioClip> m_DoorCloseSound;
  Camera* m_PlayerCamera = nullptr;
  AudioSource* m_EffectsSource = nullptr;
  Vec2 m_MoveInput{0};   ///< x strafes, y moves forward. Length <= 1.
  Vec3 m_MoveVector{0};  ///< Velocity handed to the capsule each physics step (m/s).
  CharacterController* m_Capsule = nullptr;
  CollisionFlags m_LastCollision;
  Vec3 m_CameraRestPosition{0};  ///< Camera local position before the first frame.
  float m_StaminaRegen = 9;      ///< Stamina regained per second, always.
  float m_StaminaDrain = 25;     ///< Stamina spent per second while running.

  // Movement configuration (scene).
  bool m_IsWalking = true;         ///< Step-length factor 1 when set, m_RunstepLenghten when clear.
  float m_WalkSpeed = 0;           ///< Ground speed of the latest physics step (m/s).
  float m_RunstepLenghten = 0.7f;  ///< [Limit: >= 0]
  float m_JumpSpeed = 5;           ///< Upward speed of a jump (m/s). [Limit: >= 0]
  float m_StickToGroundForce = 10;  ///< Downward speed while grounded (m/s). [Limit: >= 0]
  float m_GravityMultiplier = 2;    ///< Gravity factor while airborne. [Limit: >= 0]
  MouseLook m_MouseLook;
  bool m_UseHeadBob = true;
  HeadBob m_HeadBob;
  LandingBob m_JumpBob;
  float m_StepInterval = 5;  ///< Step-cycle distance between footsteps (m). [Limit: > 0]
  std::vector<std::shared_ptr<AudioClip>> m_FootstepSounds;  ///< At least two.
  /// Steps on a carpet floor (FloorSurface); fewer than two keeps m_FootstepSounds there.
  std::vector<std::shared_ptr<AudioClip>> m_CarpetFootstepSounds;
  std::shared_ptr<AudioClip> m_JumpSound;
  std::shared_ptr<AudioClip> m_LandSound;

  // Button operations of this component.
  void RunButtonDown() { m_RunPressed = true; }
  void RunButtonUp() { m_RunPressed = false; }
  void CheckStartSettings();
  /// Stores the three option sliders and applies them.
  void UpdateSensitOptions();

  // Carrying and throwing (first_person_carrying.cpp).
  void DropButtonDown();
  void DropButtonUp();
  // Doors and locks (first_person_doors.cpp).
  void ControlDoor();
  void OpenLock();
  // Trigger zones, food and hiding (first_person_zones.cpp).
  void EatFood();
  void Hide();
  void UnHide();
  void ActivateObject();
  void DisActivateObject();
  // Level outcome (first_person_outcome.cpp).
  void GameOver();
  void WinGame();
  // Win rules of the level table (level_outcome.h), called by the lock, the
  // deactivate and activate buttons and the "Home" zone: each wins, or starts
  // the level's scene, only in the levels whose task it is.
  void LockOpenedRule();
  void DeactivatedRule();
  void ActivatedRule();
  void HomeRule();

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onControllerColliderHit(const ControllerHit& hit) override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  float ReadMoveInput();
  void AdvanceSteps(float speed);
  void PlayStepSound();
  /// The floor under the capsule is carpet (a FloorSurface says so).
  bool OnCarpet() const;
  void BobCamera(float speed);
  void ApplyStoredVolumes();
  void UpdateStamina(float dt);
  void CastLookRay();
  Vec3 GroundNormal() const;
  /// Step-length factor: 1 walking, m_RunstepLenghten otherwise.
  float StepFactor() const { return m_IsWalking ? 1.0f : m_RunstepLenghten; }

  // Frame-step probes and the carry follow, each in its feature's file.
  void ProbePickable();
  void ProbeDoor();
  void ProbeLock();
  void CarryFollow();

  // Carrying and throwing (first_person_carrying.cpp).
  /// Click listener of the pick button: takes the object under the look ray in hand.
  void PickUp();
  /// Lets go of the carried object with the captured m_ThrowForce.
  void ThrowHeld();
  /// Sweeps the throw meter up and down by 0.07 per 1/60 s of game time until stopped.
  Sequence ChargeThrowSequence();

  SequenceHandle jumpBobRoutine_;
  double levelStartTime_ = 0;  ///< Game time of the level's first frame (s), for the outcome log.
  Vec3 pushVelocity_{0};       ///< Capsule velocity as the current move began (m/s).

  // Level outcome (first_person_outcome.cpp).
  Sequence WinWindowSequence();
  Sequence CaughtSequence();
  Sequence HorseSequence();
  Sequence EndingSequence();
  /// The end of the horse's or the ending's scene: the win, unless caught meanwhile.
  void winUnlessCaught();
};

}  // namespace nl
