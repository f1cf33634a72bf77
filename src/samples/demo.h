#pragma once
// Showcase character viewer: steps through the animated characters of its
// scene with Q and E (or buttons bound to PreviousCharacter and
// NextCharacter), plays their "Wave" and "Pickup" triggers, keeps the camera
// on the chosen one through its CameraLogic, and shows the controls as
// overlay lines.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Animator;
class CameraLogic;

class Demo : public Component {
 public:
  static constexpr std::string_view kTypeName = "Demo";
  static void describe(TypeBuilder<Demo>& b);

  CameraLogic* m_cameraLogic = nullptr;  ///< Camera that follows the choice. (scene)
  std::vector<Animator*> m_animators;    ///< Shown animators of the scene (set-up).
  int m_current = 0;                     ///< Character chosen. [Limit: 0..animators - 1]

  /// The overlay lines, top to bottom.
  static constexpr std::string_view kHelp[] = {
      "Previous character (Q)", "Next character (E)", "WASD or arrows: Move",
      "Left Shift: Walk",       "Space: Jump",
  };

  void PreviousCharacter();
  void NextCharacter();
  void Wave();
  void Pickup();

  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  void choose(int by);
  Animator* current() const;
};

}  // namespace nl
