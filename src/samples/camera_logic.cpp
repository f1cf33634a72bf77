/*
 * Orbits the camera around one target from a list. NextTarget() and PreviousTarget() move the
 * index through step(); lateUpdate() fetches the target from current(), then places and aims the
 * camera, or leaves it untouched when there is none.
 */
#include "samples/camera_logic.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace nl {

void CameraLogic::describe(TypeBuilder<CameraLogic>& b) {
  b.field("m_targets", &CameraLogic::m_targets)
      .field("m_currentIndex", &CameraLogic::m_currentIndex)
      .field("m_distance", &CameraLogic::m_distance)
      .field("m_height", &CameraLogic::m_height)
      .field("m_lookHeight", &CameraLogic::m_lookHeight)
      .field("m_orbitSpeed", &CameraLogic::m_orbitSpeed)
      .op("NextTarget", &CameraLogic::NextTarget)
      .op("PreviousTarget", &CameraLogic::PreviousTarget);
}

void CameraLogic::NextTarget() {
  step(1);
}

void CameraLogic::PreviousTarget() {
  step(-1);
}

void CameraLogic::step(int by) {
  const int n = static_cast<int>(m_targets.size());
  if (n == 0) return;
  // C++ % keeps the dividend's sign, hence the added n: with 3 targets, stepping back from index 0
  // gives (-1 + 3) % 3 = 2.
  m_currentIndex = ((m_currentIndex + by) % n + n) % n;
}

Transform* CameraLogic::current() const {
  const int n = static_cast<int>(m_targets.size());
  // The index is also a content field, so it may lie outside the list.
  if (m_currentIndex < 0 || m_currentIndex >= n) return nullptr;
  return m_targets[static_cast<std::size_t>(m_currentIndex)];
}

void CameraLogic::lateUpdate() {
  Transform* t = current();
  if (!t) return;
  m_angle = std::fmod(m_angle + m_orbitSpeed * time().deltaTime(), 360.0f);
  const Vec3 centre = t->position();
  const Vec3 offset = angleAxis(m_angle, Vec3(0, 1, 0)) * Vec3(0, 0, -m_distance);
  transform().setPosition(centre + offset + Vec3(0, m_height, 0));
  transform().lookAt(centre + Vec3(0, m_lookHeight, 0));
}

}  // namespace nl
