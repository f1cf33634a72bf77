#pragma once
// Showcase scene controller: shows one of four styles of a model at a time
// (buttons bound to Style1 .. Style4, or NextStyle and PreviousStyle for the
// "->" and "<-" arrows) and turns the camera pivot slowly around it.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class GameObject;
class Transform;

class demo_scene_control : public Component {
 public:
  static constexpr std::string_view kTypeName = "demo_scene_control";
  static void describe(TypeBuilder<demo_scene_control>& b);

  /// The frame rate the showcase is meant for (frames/s).
  static constexpr int kTargetFrameRate = 60;

  std::vector<GameObject*> styles;  ///< The model in each style; one shown at a time. (scene)
  Transform* cameraPivot =
      nullptr;           ///< Turned about the up axis; the camera sits below it. (scene)
  float turnSpeed = 15;  ///< Pivot turn rate (deg/s).
  int current = 0;       ///< Style shown. [Limit: 0..styles - 1]

  void Style1() { show(0); }
  void Style2() { show(1); }
  void Style3() { show(2); }
  void Style4() { show(3); }
  void NextStyle();
  void PreviousStyle();

  void start() override;
  void update() override;

 private:
  void show(int index);
};

}  // namespace nl
