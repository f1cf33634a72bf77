#pragma once
// The view from a hiding place. The hiding-place object (the bed zone) holds
// the rig as its first child: a camera object, hidden while nobody hides.
// Shown, its camera (higher depth than the player's) takes over the main
// view; hidden again, the player's own camera comes back. The view turns
// only sideways, through a full circle, from the look input.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class GameObject;

class HidingCam : public Component {
 public:
  static constexpr std::string_view kTypeName = "HidingCam";
  static void describe(TypeBuilder<HidingCam>& b);

  GameObject* hideCamera = nullptr;  ///< First child of this object, taken at creation.
  Quat lookRotation{1, 0, 0, 0};     ///< Accumulated local rotation of hideCamera.
  float lookSensitivity = 0;         ///< Look gain: 0 until the first hide, then "Sensitivity".

  void ActivateHideCamera();
  void DisActivateHideCamera();

  void awake() override;
  void update() override;
};

}  // namespace nl
