/*
 * Gathers the animators of active objects once at start and moves an index through them, by key or
 * by bound operation. Each step also steps the camera's own target list, which is kept apart, so
 * both lists need the same order and length to stay matched. Triggers go to whichever animator the
 * index picks.
 */
#include "samples/demo.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "samples/camera_logic.h"

namespace nl {

void Demo::describe(TypeBuilder<Demo>& b) {
  b.field("m_cameraLogic", &Demo::m_cameraLogic)
      .op("PreviousCharacter", &Demo::PreviousCharacter)
      .op("NextCharacter", &Demo::NextCharacter)
      .op("Wave", &Demo::Wave)
      .op("Pickup", &Demo::Pickup);
}

void Demo::start() {
  // A repeated start rebuilds the list instead of doubling it.
  m_animators.clear();
  for (const auto& o : scene().objects())
    if (o->activeInHierarchy())
      for (Animator* a : o->getComponents<Animator>()) m_animators.push_back(a);
  m_current = 0;
}

void Demo::update() {
  const Input* in = services().input;
  if (!in) return;
  if (in->getKeyDown("q")) PreviousCharacter();
  if (in->getKeyDown("e")) NextCharacter();
}

void Demo::lateUpdate() {
  UiSystem* ui = services().ui;
  if (!ui) return;
  LabelStyle style;
  style.fontSize = 24;
  // In a window 720 px high the five lines start at 720 - 200 - 20 = 500.
  float y = ui->windowSize().y - 40.0f * static_cast<float>(std::size(kHelp)) - 20.0f;
  for (std::string_view line : kHelp) {
    ui->label({20, y, 600, 36}, std::string(line), style);
    y += 40;
  }
}

void Demo::PreviousCharacter() {
  choose(-1);
}

void Demo::NextCharacter() {
  choose(1);
}

void Demo::choose(int by) {
  const int n = static_cast<int>(m_animators.size());
  if (n == 0) return;
  // The added n keeps a backward step in range: with n = 3, from 0 by -1, the first remainder is
  // -1 and (-1 + 3) % 3 is 2.
  m_current = ((m_current + by) % n + n) % n;
  if (m_cameraLogic) by > 0 ? m_cameraLogic->NextTarget() : m_cameraLogic->PreviousTarget();
}

// Null for an empty list, which makes Wave and Pickup do nothing.
Animator* Demo::current() const {
  const int n = static_cast<int>(m_animators.size());
  return m_current >= 0 && m_current < n ? m_animators[static_cast<std::size_t>(m_current)]
                                         : nullptr;
}

void Demo::Wave() {
  if (Animator* a = current()) a->setTrigger("Wave");
}

void Demo::Pickup() {
  if (Animator* a = current()) a->setTrigger("Pickup");
}

}  // namespace nl
