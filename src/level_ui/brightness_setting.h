#pragma once
// The player's brightness: read from the store when a scene starts and
// handed to the renderer, which applies it as a gamma over the 3D view. With
// a slider (the options windows) the slider shows it, and moving the slider
// stores and applies it at once, so the change is seen behind the window.
// Scenes without a slider (start, loading) carry one too, so that a run
// begun on any scene draws at the player's brightness.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Slider;

class BrightnessSetting : public Component {
 public:
  static constexpr std::string_view kTypeName = "BrightnessSetting";
  static void describe(TypeBuilder<BrightnessSetting>& b);

  /// The options window's brightness slider; its range is set here. (scene, optional)
  Slider* slider = nullptr;

  /// The brightness in effect. [prefs::kMinBrightness, prefs::kMaxBrightness]
  float brightness() const { return brightness_; }
  /// Stores and applies `value`, kept inside the range.
  void SetBrightness(float value);

  void awake() override;

 private:
  void apply();

  float brightness_ = 1;
};

}  // namespace nl
