#pragma once
// Showcase camera: orbits the current entry of its target list at a set
// distance and height, always looking at it. NextTarget and PreviousTarget
// step through the list (wrapping), from buttons or from Demo.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Transform;

class CameraLogic : public Component {
 public:
  static constexpr std::string_view kTypeName = "CameraLogic";
  static void describe(TypeBuilder<CameraLogic>& b);

  std::vector<Transform*> m_targets;  ///< What the camera orbits. (scene)
  int m_currentIndex = 0;             ///< Entry orbited now. [Limit: 0..targets - 1]
  float m_distance = 4;               ///< Horizontal distance from the target (m). [Limit: > 0]
  float m_height = 1.6f;              ///< Height above the target's origin (m).
  float m_lookHeight = 1;             ///< Height of the point looked at (m).
  float m_orbitSpeed = 20;            ///< Orbit rate (deg/s).
  float m_angle = 0;                  ///< Current orbit angle from the target's back (deg).

  void NextTarget();
  void PreviousTarget();
  /// The orbited transform, or null with an empty list.
  Transform* current() const;

  void lateUpdate() override;

 private:
  void step(int by);
};

}  // namespace nl
