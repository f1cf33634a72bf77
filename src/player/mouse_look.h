#pragma once
// The look of the first-person player: look input turns the body about the
// vertical axis (yaw) and the camera about its own x axis (pitch), towards
// targets kept here, with the pitch clamped. A plain object held by the
// player controller, which exposes these fields in its own field list.

#include "platform/core/math.h"

namespace nl {

class Input;
class Transform;

struct MouseLook {
  float XSensitivity = 25;                ///< Horizontal look gain. [Limit: >= 0]
  float YSensitivity = 16;                ///< Vertical look gain. [Limit: >= 0]
  bool clampVerticalRotation = true;      ///< Keep the pitch within [MinimumX, MaximumX].
  float MinimumX = -90;                   ///< Lowest pitch (degrees). [Limit: -180..MaximumX]
  float MaximumX = 90;                    ///< Highest pitch (degrees). [Limit: MinimumX..180]
  bool smooth = false;                    ///< Ease towards the targets instead of jumping.
  float smoothTime = 5;                   ///< Easing rate (1/s). [Limit: >= 0]
  Quat m_CharacterTargetRot{1, 0, 0, 0};  ///< Target local rotation of the body (yaw).
  Quat m_CameraTargetRot{1, 0, 0, 0};     ///< Target local rotation of the camera (pitch).

  /// Takes the current local rotations as the targets.
  void CaptureRotations(const Transform& body, const Transform& camera);
  /// One frame of look input. `controlType` 0 reads the swipe deltas of the
  /// on-screen controls, any other value the virtual look axes; `dt` is the
  /// frame time (s), used only when smoothing. A null input reads no input.
  void ApplyLook(Transform& body, Transform& camera, const Input* input, int controlType, float dt);

  /// Clamps the pitch of a rotation about x to [MinimumX, MaximumX] degrees.
  Quat ClampRotationAroundXAxis(Quat q) const;
};

}  // namespace nl
