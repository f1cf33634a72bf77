#pragma once
// The start scene's timer: loads the main menu 2.8 s (game time) after the
// scene was created.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class MainMenuLoad : public Component {
 public:
  static constexpr std::string_view kTypeName = "MainMenuLoad";
  static void describe(TypeBuilder<MainMenuLoad>& b);

  /// Time the start scene stays (s of game time).
  static constexpr float kDelay = 2.8f;

  void LoadGeneralMenuScene();

  void awake() override;
};

}  // namespace nl
