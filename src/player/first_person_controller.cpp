/*
 * Runs the player in two loops: update() handles the look ray, probes, stamina, view and landings,
 * and fixedUpdate() handles movement, gravity, footsteps and camera bob. start() gathers the
 * widgets, capsule and camera they work on; a null m_Capsule turns both loops off. The loops meet
 * in shared state: update() leaves the jump request and stamina for the physics step, and
 * m_MoveVector carries the vertical speed from step to step. Settings pass between the sliders and
 * the preference store, and start() must load them before it saves.
 */
#include "player/first_person_controller.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "player/floor_surface.h"
#include "player/level_widgets.h"
#include "player/music_player.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"

namespace nl {

namespace {

constexpr float kSensitivityMax = 40;
constexpr float kSensitivityStart = 5;
// Must not be below the throw charge's kMeterMax: the sweep turns round only once the slider's
// value reaches that figure.
constexpr float kThrowForceMax = 2.3f;
constexpr float kVerticalLookShare = 0.6f;  // vertical gain relative to the horizontal one
constexpr float kFloorProbeSlack = 0.3f;    // m below the feet that still counts as the floor
constexpr std::string_view kPlayerLayer = "PlayerLayer";
constexpr float kLandingStepGap = 0.5f;  // step-cycle distance from a landing to its footstep
const Vec2 kFallbackWindow{1920, 1080};  // px, for runs without a UI service

int parseLevelNumber(const std::string& name) {
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // from_chars stops at the first character that is no digit, so the end test is what rejects
  // "12b", which would otherwise pass as 12. An empty name fails through ec.
  if (ec != std::errc() || end != name.data() + name.size()) {
    log::error("level scene '{}' is not named by its level number", name);
    return 0;
  }
  return n;
}

// The length test avoids a division by zero: with no input the move vector is zero and must stay
// so.
Vec3 normalizedOrZero(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

}  // namespace

void FirstPersonController::describe(TypeBuilder<FirstPersonController>& b) {
  using F = FirstPersonController;
  // The look and bob settings have flat names here although they live in m_MouseLook, m_HeadBob
  // and m_JumpBob. Some scene values are short-lived: fixedUpdate() sets m_WalkSpeed anew each
  // step, and start() ends by replacing both sensitivities when the settings sliders exist.
  b.field("m_EndingObject", &F::m_EndingObject)
      .field("m_MaxStamina", &F::m_MaxStamina)
      .field("m_LockRayIgnoreMask", &F::m_LockRayIgnoreMask)
      .field("m_ActivationObject", &F::m_ActivationObject)
      .field("m_DeactivationTarget", &F::m_DeactivationTarget)
      .field("m_HandPoint", &F::m_HandPoint)
      .field("m_ThrowSound", &F::m_ThrowSound)
      .field("m_CaughtSound", &F::m_CaughtSound)
      .field("m_EatSound", &F::m_EatSound)
      .field("m_UnlockSound", &F::m_UnlockSound)
      .field("m_DoorSound", &F::m_DoorSound)
      .field("m_DoorCloseSound", &F::m_DoorCloseSound)
      .field("m_StaminaRegen", &F::m_StaminaRegen)
      .field("m_StaminaDrain", &F::m_StaminaDrain)
      .field("m_IsWalking", &F::m_IsWalking)
      .field("m_WalkSpeed", &F::m_WalkSpeed)
      .field("m_RunstepLenghten", &F::m_RunstepLenghten)
      .field("m_JumpSpeed", &F::m_JumpSpeed)
      .field("m_StickToGroundForce", &F::m_StickToGroundForce)
      .field("m_GravityMultiplier", &F::m_GravityMultiplier)
      .field("XSensitivity", &F::m_MouseLook, &MouseLook::XSensitivity)
      .field("YSensitivity", &F::m_MouseLook, &MouseLook::YSensitivity)
      .field("clampVerticalRotation", &F::m_MouseLook, &MouseLook::clampVerticalRotation)
      .field("MinimumX", &F::m_MouseLook, &MouseLook::MinimumX)
      .field("MaximumX", &F::m_MouseLook, &MouseLook::MaximumX)
      .field("smooth", &F::m_MouseLook, &MouseLook::smooth)
      .field("smoothTime", &F::m_MouseLook, &MouseLook::smoothTime)
      .field("m_UseHeadBob", &F::m_UseHeadBob)
      .field("headBobHorizontalRange", &F::m_HeadBob, &HeadBob::horizontalBobRange)
      .field("headBobVerticalRange", &F::m_HeadBob, &HeadBob::verticalBobRange)
      .field("headBobCurve", &F::m_HeadBob, &HeadBob::bobCurve)
      .field("headBobVerticalToHorizontalRatio", &F::m_HeadBob, &HeadBob::verticalToHorizontalRatio)
      .field("jumpBobAmount", &F::m_JumpBob, &LandingBob::amount)
      .field("jumpBobCurve", &F::m_JumpBob, &LandingBob::curve)
      .field("m_StepInterval", &F::m_StepInterval)
      .field("m_FootstepSounds", &F::m_FootstepSounds)
      .field("m_CarpetFootstepSounds", &F::m_CarpetFootstepSounds)
      .field("m_JumpSound", &F::m_JumpSound)
      .field("m_LandSound", &F::m_LandSound)
      .op("RunButtonDown", &F::RunButtonDown)
      .op("RunButtonUp", &F::RunButtonUp)
      .op("CheckStartSettings", &F::CheckStartSettings)
      .op("UpdateSensitOptions", &F::UpdateSensitOptions)
      .op("DropButtonDown", &F::DropButtonDown)
      .op("DropButtonUp", &F::DropButtonUp)
      .op("ControlDoor", &F::ControlDoor)
      .op("OpenLock", &F::OpenLock)
      .op("EatFood", &F::EatFood)
      .op("Hide", &F::Hide)
      .op("UnHide", &F::UnHide)
      .op("ActivateObject", &F::ActivateObject)
      .op("DisActivateObject", &F::DisActivateObject)
      .op("GameOver", &F::GameOver)
      .op("WinGame", &F::WinGame);
}

// Set-up stops early at a missing canvas, and again at a missing capsule or camera, so whatever
// follows those returns is not initialised then.
void FirstPersonController::start() {
  m_FoodCount = 0;
  m_GhostMode = false;
  m_IsChased = false;
  m_LevelNumber = parseLevelNumber(scene().name());
  levelStartTime_ = time().time();

  GameObject* canvas = scene().find("Canvas");
  m_UiController = canvas ? canvas->getComponent<LevelWidgets>() : nullptr;
  if (!m_UiController) {
    log::error("player: no object 'Canvas' with a UIController in scene '{}'", scene().name());
    return;
  }
  LevelWidgets& ui = *m_UiController;
  m_StaminaSlider = ui.staminaSlider;
  m_StaminaBar = ui.staminaBar;
  m_SensitivitySlider = ui.sensitivitySlider;
  m_VolumeSlider = ui.volumeSlider;
  m_MusicVolumeSlider = ui.musicVolumeSlider;
  m_ThrowForceSlider = ui.throwForceSlider;
  if (m_ThrowForceSlider) m_ThrowForceSlider->setMaxValue(kThrowForceMax);
  m_MusicPlayer = gameObject().getComponentInChildren<MusicPlayer>();
  m_DoorButton = ui.doorButton ? ui.doorButton->getComponent<Button>() : nullptr;
  if (m_StaminaBar) m_StaminaBar->setActive(false);
  // Puts the stored sensitivity on its slider. This has to come before UpdateSensitOptions()
  // below, which writes the slider's value back to the store.
  CheckStartSettings();
  if (m_StaminaSlider) m_StaminaSlider->setMaxValue(1);
  m_Stamina = m_MaxStamina;
  m_OpenLockButton = ui.openLockButton ? ui.openLockButton->getComponent<Button>() : nullptr;
  m_IsCaught = false;
  m_ObjectActivated = false;
  m_ObjectDeactivated = false;
  m_HasActivationItem = false;
  m_HasDeactivationItem = false;
  m_HasLoot = false;
  if (m_ActivationObject) m_ActivationObject->setActive(false);
  if (ui.dropButton) ui.dropButton->gameObject().setActive(false);
  m_IsHolding = false;

  m_Capsule = gameObject().getComponent<CharacterController>();
  m_PlayerCamera = services().scenes ? Camera::main(*services().scenes) : nullptr;
  if (!m_Capsule || !m_PlayerCamera) {
    log::error("player: needs a CharacterController and a main camera");
    // Cleared even when only the camera is missing: update() and fixedUpdate() test the capsule
    // alone and then use the camera unchecked.
    m_Capsule = nullptr;
    return;
  }
  Transform& camera = m_PlayerCamera->transform();
  // Taken before any bob has moved the camera; BobCamera() returns to this height.
  m_CameraRestPosition = camera.localPosition();
  m_HeadBob.Setup(camera, m_StepInterval);
  m_InJump = false;
  m_StepDistance = 0;
  m_NextStepAt = 0;
  m_EffectsSource = gameObject().getComponent<AudioSource>();
  m_MouseLook.CaptureRotations(transform(), camera);
  // Fills the volume sliders from the store before the next call saves them. In the reverse order
  // the sliders' initial values would overwrite the player's settings.
  ApplyStoredVolumes();
  UpdateSensitOptions();
}

void FirstPersonController::update() {
  if (!m_Capsule) return;  // set-up failed; logged there
  const Vec2 window = services().ui ? services().ui->windowSize() : kFallbackWindow;
  // Whole pixels: a window 1921 wide has its centre at 960, not 960.5. CastLookRay() needs this
  // point, so it is set first.
  m_ScreenCentre = Vec3(static_cast<float>(static_cast<int>(window.x) / 2),
                        static_cast<float>(static_cast<int>(window.y) / 2), 0);

  if (m_MusicPlayer) {
    if (m_IsChased)
      m_MusicPlayer->PlayCatchSound();
    else
      m_MusicPlayer->PlayMusicSound();
  }

  // The ray comes before the probes, since ProbePickable() casts along m_LookRay and would
  // otherwise test the last frame's view.
  CastLookRay();
  ProbePickable();
  ProbeDoor();
  ProbeLock();

  if (m_StaminaSlider) m_StaminaSlider->setValue(m_Stamina / m_MaxStamina);
  const float dt = time().deltaTime();
  UpdateStamina(dt);

  m_MouseLook.ApplyLook(transform(), m_PlayerCamera->transform(), services().input,
                        RunValues::controlType, dt);

  // Kept until a grounded physics step performs it, however many frames pass.
  if (!m_JumpRequested && services().input)
    m_JumpRequested = services().input->getButtonDown("Jump");

  const bool grounded = m_Capsule->isGrounded();
  if (!m_WasGrounded && grounded) {
    // A bob still running from an earlier landing is stopped, so two never run at once.
    stopSequence(jumpBobRoutine_);
    jumpBobRoutine_ = startSequence(m_JumpBob.DoBobCycle(time()));
    if (m_EffectsSource) {
      m_EffectsSource->setClip(m_LandSound);
      m_EffectsSource->play();
    }
    // Drops the speed gathered in the fall.
    m_MoveVector.y = 0;
    m_InJump = false;
    // Plans a footstep shortly after the landing: at a step distance of 12 the next one is due
    // past 12.5, whatever was planned before.
    m_NextStepAt = m_StepDistance + kLandingStepGap;
  }
  // Walking off an edge: the fall starts from rest, not from the ground-stick
  // speed.
  if (!grounded && !m_InJump && m_WasGrounded) m_MoveVector.y = 0;
  // Updated only after both tests above, which compare it with the new state to detect landing and
  // leaving the ground.
  m_WasGrounded = grounded;

  // After the look has turned the player, so the carried object chases the hand's place of this
  // frame.
  CarryFollow();
}

// Regeneration also runs while the player runs, so the net loss is drain minus regeneration: with
// 3 and 1 per second, stamina falls by 2 per second. The bar is shown only while stamina is below
// its maximum.
void FirstPersonController::UpdateStamina(float dt) {
  m_Stamina += dt * m_StaminaRegen;
  // With regeneration 1, drain 3 and dt 0.02, an exhausted runner at -0.04 rises to -0.02, is
  // lifted to 0 here and drops to -0.06 below. Stamina thus stays negative between frames, and run
  // speed stays off, until the button is released.
  if (m_Stamina <= 0) m_Stamina = 0;
  if (m_Stamina >= m_MaxStamina) {
    m_Stamina = m_MaxStamina;
    if (m_StaminaBar) m_StaminaBar->setActive(false);
  } else if (m_StaminaBar) {
    m_StaminaBar->setActive(true);
  }
  // After the clamp, so stamina may sit just below 0 until the next frame;
  // the physics step reads that as exhausted.
  if (m_RunPressed) m_Stamina -= dt * m_StaminaDrain;
}

void FirstPersonController::CastLookRay() {
  const Vec2 window = services().ui ? services().ui->windowSize() : kFallbackWindow;
  // The camera takes the point as a share of the window, about 0.5 on both axes, together with the
  // window's aspect ratio.
  const Vec2 viewport(m_ScreenCentre.x / window.x, m_ScreenCentre.y / window.y);
  const Camera::Ray r = m_PlayerCamera->viewportPointToRay(viewport, window.x / window.y);
  m_LookRay = {r.origin, r.direction};
}

// Turns input into a velocity, bends it along the ground, adds jump or gravity and moves the
// capsule. Only the horizontal part is rebuilt each step; the vertical part of m_MoveVector
// persists, which is how a fall gains speed.
void FirstPersonController::fixedUpdate() {
  if (!m_Capsule) return;
  float speed = 0;  // ground speed of this step; 0 while caught
  if (m_IsCaught) {
    // Stops horizontal movement although m_MoveInput keeps its last value, as input is not read
    // while caught. Gravity still acts.
    m_WalkSpeed = 0;
  } else {
    m_WalkSpeed = m_RunPressed && m_Stamina >= 0 ? kRunSpeed : kWalkSpeed;
    speed = ReadMoveInput();
  }

  Vec3 move = transform().forward() * m_MoveInput.y + transform().right() * m_MoveInput.x;
  const Vec3 normal = GroundNormal();
  const float nn = glm::dot(normal, normal);
  // Removes the part of the move that points into or out of the ground. Moving (1, 0, 0) against
  // normal (-0.6, 0.8, 0) gives (0.64, 0.48, 0). A zero normal, meaning no ground found, is
  // skipped to avoid dividing by 0.
  if (nn >= std::numeric_limits<float>::min()) move -= normal * (glm::dot(move, normal) / nn);
  // Unit length again: the slope above gives (0.8, 0.6, 0), of which only x and z are used, so the
  // horizontal speed there is 0.8 of m_WalkSpeed. A half-tilted stick still moves at full speed.
  move = normalizedOrZero(move);
  m_MoveVector.x = move.x * m_WalkSpeed;
  m_MoveVector.z = move.z * m_WalkSpeed;

  const float dt = time().fixedDeltaTime();
  if (m_Capsule->isGrounded()) {
    // A steady downward speed holds the capsule to the ground on slopes. Setting it, not adding to
    // it, keeps it from growing while the player stands.
    m_MoveVector.y = -m_StickToGroundForce;
    if (m_JumpRequested) {
      m_MoveVector.y = m_JumpSpeed;
      if (m_EffectsSource) {
        m_EffectsSource->setClip(m_JumpSound);
        m_EffectsSource->play();
      }
      m_JumpRequested = false;
      // Tells update() that leaving the ground was a jump; otherwise its walked-off-an-edge rule
      // would zero the upward speed.
      m_InJump = true;
    }
  } else {
    const Vec3 gravity = services().physics ? services().physics->gravity() : Vec3(0, -9.81f, 0);
    // With gravity -9.81, multiplier 2 and a 0.02 s step, the vertical speed changes by about
    // -0.39 m/s per step.
    m_MoveVector += gravity * m_GravityMultiplier * dt;
  }
  pushVelocity_ = m_Capsule->velocity();
  m_LastCollision = m_Capsule->move(m_MoveVector * dt);

  // Both calls follow the move because they read the velocity the capsule reached, not the one
  // asked for.
  AdvanceSteps(speed);
  BobCamera(speed);
}

// Sweeps a sphere as wide as the capsule down by half its height. Zero means no ground or no
// physics, and fixedUpdate() then leaves the move unbent.
Vec3 FirstPersonController::GroundNormal() const {
  const PhysicsWorld* world = services().physics;
  if (!world) return Vec3(0);
  const auto hit = world->sphereCast(transform().position(), m_Capsule->radius, Vec3(0, -1, 0),
                                     m_Capsule->height / 2, LayerMask{}, TriggerMode::Ignore);
  return hit ? hit->normal : Vec3(0);
}

// Stores the input in m_MoveInput and returns m_WalkSpeed, so the caller must have set that for
// this step first.
float FirstPersonController::ReadMoveInput() {
  const Input* input = services().input;
  const float h = input ? input->getAxis("Horizontal") : 0;
  // The run button always runs forward, whatever the stick says.
  const float v = m_RunPressed ? 1.0f : (input ? input->getAxis("Vertical") : 0);
  m_MoveInput = Vec2(h, v);
  const float sq = glm::dot(m_MoveInput, m_MoveInput);
  // Only longer input is cut: a diagonal (1, 1) becomes about (0.71, 0.71), while a half tilt
  // keeps its length.
  if (sq > 1) {
    const float len = std::sqrt(sq);
    m_MoveInput = len > 1e-5f ? m_MoveInput / len : Vec2(0);
  }
  return m_WalkSpeed;
}

void FirstPersonController::AdvanceSteps(float speed) {
  const Vec3 velocity = m_Capsule->velocity();
  // Needs both movement and input: neither pushing against a wall without moving nor being moved
  // without input advances the step cycle.
  if (glm::dot(velocity, velocity) > 0 && (m_MoveInput.x != 0 || m_MoveInput.y != 0))
    m_StepDistance += (glm::length(velocity) + speed * StepFactor()) * time().fixedDeltaTime();
  if (m_StepDistance > m_NextStepAt) {
    // Counted from the current distance, not from the old mark: with an interval of 5, passing 10
    // at 10.2 puts the next step at 15.2.
    m_NextStepAt = m_StepDistance + m_StepInterval;
    PlayStepSound();
  }
}

void FirstPersonController::PlayStepSound() {
  // A step that falls due in the air is silent and not made up later, as AdvanceSteps() has
  // already planned the next.
  if (!m_Capsule->isGrounded() || !m_EffectsSource) return;
  // A reference, so the swap at the end reorders the member list itself. With fewer than two
  // carpet clips the ordinary steps play on carpet too, and the size test spares the floor probe.
  std::vector<std::shared_ptr<AudioClip>>& steps =
      m_CarpetFootstepSounds.size() >= 2 && OnCarpet() ? m_CarpetFootstepSounds : m_FootstepSounds;
  const int count = static_cast<int>(steps.size());
  if (count < 2) {
    log::warn("player: footsteps need at least two clips, {} given", count);
    return;
  }
  // Never the clip just played: it waits at index 0, outside the draw.
  const int n = services().random ? services().random->range(1, count) : 1;
  m_EffectsSource->setClip(steps[n]);
  m_EffectsSource->playOneShot(steps[n]);
  // With clips A, B, C and n = 2, C plays and the list becomes C, B, A, so the next draw is
  // between B and A.
  std::swap(steps[n], steps[0]);
}

// Straight down from the capsule's centre to a little below its feet. Rugs
// are thin triggers lying on the boards, so triggers count here, but only
// one that names a surface; the first solid collider is the floor itself.
bool FirstPersonController::OnCarpet() const {
  const PhysicsWorld* world = services().physics;
  if (!world) return false;
  const LayerTable* layers = services().layers;
  LayerMask mask;
  // The ray starts inside the player's own capsule, so the player's layer is taken out of the
  // mask; otherwise that collider could end the search.
  if (layers) mask.bits &= ~LayerMask::only(layers->layerOf(kPlayerLayer)).bits;
  // A capsule 1.8 m high gives a reach of 0.9 + 0.3 = 1.2 m from its centre.
  const float reach = m_Capsule->height * 0.5f + kFloorProbeSlack;
  // Relies on the hits coming nearest first: a rug must be met before the boards beneath it.
  for (const RaycastHit& hit :
       world->raycastAll(transform().position(), Vec3(0, -1, 0), reach, mask, TriggerMode::Hit)) {
    if (const auto* floor = hit.gameObject().getComponentInParent<FloorSurface>())
      return floor->kind() == FloorSurface::Kind::Carpet;
    // A solid collider without a surface ends the search as bare floor; a trigger without one is
    // passed through.
    if (!hit.collider->isTrigger) return false;
  }
  return false;
}

void FirstPersonController::BobCamera(float speed) {
  if (!m_UseHeadBob) return;
  Transform& camera = m_PlayerCamera->transform();
  const Vec3 velocity = m_Capsule->velocity();
  // The landing dip is subtracted in both branches, so it shows whether the player walks on or
  // stands still.
  const float offset = m_JumpBob.Offset();
  if (glm::length(velocity) > 0 && m_Capsule->isGrounded()) {
    Vec3 p =
        m_HeadBob.DoHeadBob(glm::length(velocity) + speed * StepFactor(), time().fixedDeltaTime());
    p.y -= offset;
    camera.setLocalPosition(p);
  } else {
    const Vec3 p = camera.localPosition();
    // Only the height goes back to rest; x and z stay where the last bob left them.
    camera.setLocalPosition(Vec3(p.x, m_CameraRestPosition.y - offset, p.z));
  }
}

// The capsule reports its contacts after the move, when a body in the way has
// already stopped it; the push uses the velocity it came in with, and the
// flags of the move before, as a contact during the move would see them.
void FirstPersonController::onControllerColliderHit(const ControllerHit& hit) {
  // Standing on a body is not pushing it.
  if (m_LastCollision.onlyBelow()) return;
  Rigidbody* body = hit.rigidbody;
  // Impulses do not move a kinematic body.
  if (!body || body->isKinematic()) return;
  body->addImpulseAtPosition(pushVelocity_ * kPushFactor, hit.point);
}

void FirstPersonController::CheckStartSettings() {
  if (!m_SensitivitySlider || !m_VolumeSlider || !m_MusicVolumeSlider) return;
  // Ranges are set before values, so a stored sensitivity of up to 40 fits its slider. The volume
  // sliders get only their range here; ApplyStoredVolumes() fills them.
  m_SensitivitySlider->setMaxValue(kSensitivityMax);
  m_VolumeSlider->setMaxValue(1);
  m_MusicVolumeSlider->setMaxValue(1);
  m_SensitivitySlider->setValue(kSensitivityStart);
  m_SensitivitySlider->setValue(prefs::get(services(), prefs::kSensitivity));
}

void FirstPersonController::ApplyStoredVolumes() {
  const float volume = prefs::get(services(), prefs::kVolume);
  const float music = prefs::get(services(), prefs::kMusicVolume);
  if (m_EffectsSource) m_EffectsSource->setVolume(volume);
  if (m_VolumeSlider) m_VolumeSlider->setValue(volume);
  if (m_MusicVolumeSlider) m_MusicVolumeSlider->setValue(music);
  if (m_MusicPlayer && m_MusicPlayer->audioSource) m_MusicPlayer->audioSource->setVolume(music);
}

// Stores all three even when none changed; the volumes are read back so the
// sources play what the store holds.
void FirstPersonController::UpdateSensitOptions() {
  // One missing slider skips everything, so the store is never written from a partial set of
  // controls.
  if (!m_SensitivitySlider || !m_VolumeSlider || !m_MusicVolumeSlider) return;
  const float sensitivity = m_SensitivitySlider->value();
  prefs::set(services(), prefs::kSensitivity, sensitivity);
  m_MouseLook.XSensitivity = sensitivity;
  // A slider value of 10 gives 10 across and 6 up and down.
  m_MouseLook.YSensitivity = sensitivity * kVerticalLookShare;
  prefs::set(services(), prefs::kVolume, m_VolumeSlider->value());
  prefs::set(services(), prefs::kMusicVolume, m_MusicVolumeSlider->value());
  if (m_MusicPlayer && m_MusicPlayer->audioSource)
    m_MusicPlayer->audioSource->setVolume(prefs::get(services(), prefs::kMusicVolume));
  if (m_EffectsSource) m_EffectsSource->setVolume(prefs::get(services(), prefs::kVolume));
}

}  // namespace nl
