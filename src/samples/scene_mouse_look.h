#pragma once
// Showcase mouse look for a scene object (a free camera, a turret): turns it
// with the axes "Mouse X" and "Mouse Y", both or only one of them, within
// angle limits. A rigid body on the object is kept from turning by physics.
// Not the player's look, which lives in the player controller.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class SceneMouseLook : public Component {
 public:
  static constexpr std::string_view kTypeName = "SceneMouseLook";
  static void describe(TypeBuilder<SceneMouseLook>& b);

  enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

  int axes = MouseXAndY;    ///< Which axes turn the object: 0 both, 1 X only, 2 Y only.
  float sensitivityX = 15;  ///< Degrees per unit of "Mouse X".
  float sensitivityY = 15;  ///< Degrees per unit of "Mouse Y".
  float minimumX = -360;    ///< Yaw limit (deg). [Limit: <= maximumX]
  float maximumX = 360;     ///< Yaw limit (deg).
  float minimumY = -60;     ///< Pitch limit (deg). [Limit: <= maximumY]
  float maximumY = 60;      ///< Pitch limit (deg).
  float rotationX = 0;      ///< Yaw turned so far (deg).
  float rotationY = 0;      ///< Pitch turned so far, up positive (deg).

  void start() override;
  void update() override;
};

}  // namespace nl
