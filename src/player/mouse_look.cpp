#include "player/mouse_look.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/input/input.h"

namespace nl {

namespace {
// Swipe deltas are in canvas units per frame; a twentieth of the gain turns
// a comfortable thumb stroke into a useful angle.
constexpr float kSwipeDivisor = 20.0f;
}  // namespace

void MouseLook::CaptureRotations(const Transform& body, const Transform& camera) {
  m_CharacterTargetRot = body.localRotation();
  m_CameraTargetRot = camera.localRotation();
}

void MouseLook::ApplyLook(Transform& body, Transform& camera, const Input* input, int controlType,
                          float dt) {
  float yaw = 0, pitch = 0;
  if (input) {
    if (controlType == 0) {
      yaw = input->getTouchAxis("Horizontal1") * XSensitivity / kSwipeDivisor;
      pitch = input->getTouchAxis("Vertical1") * YSensitivity / kSwipeDivisor;
    } else {
      yaw = input->getAxis("Horizontal1") * XSensitivity;
      pitch = input->getAxis("Vertical1") * YSensitivity;
    }
  }
  m_CharacterTargetRot = m_CharacterTargetRot * angleAxis(yaw, Vec3(0, 1, 0));
  m_CameraTargetRot = m_CameraTargetRot * angleAxis(-pitch, Vec3(1, 0, 0));
  if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);

  if (smooth) {
    const float t = clampf(smoothTime * dt, 0, 1);
    body.setLocalRotation(glm::slerp(body.localRotation(), m_CharacterTargetRot, t));
    camera.setLocalRotation(glm::slerp(camera.localRotation(), m_CameraTargetRot, t));
  } else {
    body.setLocalRotation(m_CharacterTargetRot);
    camera.setLocalRotation(m_CameraTargetRot);
  }
}

// With w scaled to 1, x is tan(angle / 2) of the rotation about x.
Quat MouseLook::ClampRotationAroundXAxis(Quat q) const {
  if (q.w == 0) return q;  // a half turn has no pitch to read; leave it
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1;
  float angle = 114.59156f * std::atan(q.x);
  angle = clampf(angle, MinimumX, MaximumX);
  q.x = std::tan(0.008726646f * angle);
  return glm::normalize(q);
}

}  // namespace nl
