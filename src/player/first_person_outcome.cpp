// The level outcome of the player: the win rules of the thirteen levels, the
// win (progress recorded, win window after a delay), the catch (frozen,
// controls gone, a sting, game-over window) and the two scripted scenes
// before a win: the frightened horse of level 3 and the last level's ending.

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "player/first_person_controller.h"
#include "player/level_outcome.h"
#include "player/level_widgets.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void FirstPersonController::LockOpenedRule() {
  if (levelWinRule(m_LevelNumber).task == WinTask::LockOpened) WinGame();
}

void FirstPersonController::DeactivatedRule() {
  if (levelWinRule(m_LevelNumber).task == WinTask::Deactivated) WinGame();
}

void FirstPersonController::ActivatedRule() {
  const LevelWinRule rule = levelWinRule(m_LevelNumber);
  if (rule.task != WinTask::Activated) return;
  if (rule.scene == WinScene::Horse)
    startSequence(HorseSequence());
  else
    WinGame();
}

void FirstPersonController::HomeRule() {
  const LevelWinRule rule = levelWinRule(m_LevelNumber);
  if (rule.task != WinTask::HomeWithLoot || !m_HasLoot) return;
  if (rule.scene == WinScene::Ending)
    startSequence(EndingSequence());
  else
    WinGame();
}

// No guard against a second call: each one records again under the same
// condition and starts another window sequence, which only shows the window.
void FirstPersonController::WinGame() {
  // One line per level played, so a bug report tells how it ended.
  if (!m_LevelWon)
    log::info("level {} won after {:.1f} s", m_LevelNumber, time().time() - levelStartTime_);
  m_LevelWon = true;
  const std::int32_t completed = prefs::get(services(), prefs::kCompletedLevels);
  if (completed < m_LevelNumber) prefs::set(services(), prefs::kCompletedLevels, m_LevelNumber);
  startSequence(WinWindowSequence());
}

void FirstPersonController::GameOver() {
  startSequence(CaughtSequence());
}

Sequence FirstPersonController::WinWindowSequence() {
  co_await WaitSeconds{levelWinRule(m_LevelNumber).windowDelay};
  if (!m_UiController) co_return;
  // The win sting is an effect: it follows the effects volume, 0 included.
  if (GameObject* w = m_UiController->winWindow)
    if (auto* sting = w->getComponent<AudioSource>())
      sting->setVolume(prefs::get(services(), prefs::kVolume));
  show(m_UiController->winWindow, true);
}

Sequence FirstPersonController::CaughtSequence() {
  if (!m_IsCaught)
    log::info("player caught in level {} after {:.1f} s", m_LevelNumber,
              time().time() - levelStartTime_);
  m_IsCaught = true;
  if (LevelWidgets* ui = m_UiController) {
    for (GameObject* o : {ui->hudElement4, ui->hudElement5, ui->hudElement6, ui->hudElement7,
                          ui->hudElement1, ui->hudElement2, ui->hudElement3})
      show(o, false);
  }
  if (m_IsHolding) show(m_PickedObject, false);
  if (m_EffectsSource && m_CaughtSound) m_EffectsSource->playOneShot(m_CaughtSound);
  co_await WaitSeconds{kCaughtWindowDelay};
  if (m_UiController) show(m_UiController->gameOverWindow, true);
}

Sequence FirstPersonController::HorseSequence() {
  if (!m_ActivationObject)
    log::error("level {}: no m_ActivationObject for the horse scene", m_LevelNumber);
  show(m_ActivationObject, true);
  GameObject* horse = scene().find("Horse");
  Animator* animator = horse ? horse->getComponent<Animator>() : nullptr;
  if (animator)
    animator->setBool("HorseFear", true);
  else
    log::error("level {}: no object 'Horse' with an Animator for the horse scene", m_LevelNumber);
  co_await WaitSeconds{kSceneSeconds};
  winUnlessCaught();
  show(m_ActivationObject, false);
}

// The ending leaves hudElement7 on screen.
Sequence FirstPersonController::EndingSequence() {
  if (!m_EndingObject) log::error("level {}: no m_EndingObject for the ending", m_LevelNumber);
  show(m_EndingObject, true);
  if (LevelWidgets* ui = m_UiController) {
    for (GameObject* o : {ui->hudElement4, ui->hudElement5, ui->hudElement6, ui->hudElement1,
                          ui->hudElement2, ui->hudElement3})
      show(o, false);
  }
  co_await WaitSeconds{kSceneSeconds};
  winUnlessCaught();
}

// A scene plays on after a catch, but a caught player has lost: its end
// neither records the level nor shows the win window over the game-over one.
void FirstPersonController::winUnlessCaught() {
  if (!m_IsCaught) WinGame();
}

}  // namespace nl
