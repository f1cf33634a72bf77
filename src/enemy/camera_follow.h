#pragma once
// A third-person camera: it trails one of several targets at a set distance
// behind and height above, easing its yaw and height towards the target's so
// turns and steps look smooth. The Space key moves on to the next target.
// Needs at least one entry in `targets`.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class GameObject;
class Transform;

class CameraFollow : public Component {
 public:
  static constexpr std::string_view kTypeName = "CameraFollow";
  static void describe(TypeBuilder<CameraFollow>& b);

  Transform* target = nullptr;       ///< Transform followed now (set-up, then Space).
  std::vector<GameObject*> targets;  ///< What Space cycles through. (scene) [Limit: >= 1 entry]
  float distance = 10;               ///< Horizontal distance behind the target (m). [Limit: >= 0]
  float height = 5;                  ///< Height above the target (m).
  float heightDamping = 2;           ///< Height easing rate (1/s). [Limit: >= 0]
  float rotationDamping = 3;         ///< Yaw easing rate (1/s). [Limit: >= 0]
  int targetIndex = 0;               ///< Entry of `targets` followed. [Limit: 0..targets - 1]

  void start() override;
  void update() override;
  /// After every per-frame call, so the target has moved for this frame.
  void lateUpdate() override;

 private:
  void pick();
};

}  // namespace nl
