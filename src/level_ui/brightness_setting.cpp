#include "level_ui/brightness_setting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/render/renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/slider.h"
#include "prefs/prefs.h"

namespace nl {

void BrightnessSetting::describe(TypeBuilder<BrightnessSetting>& b) {
  b.field("slider", &BrightnessSetting::slider).optional();
}

// At creation, so that the scene's first drawn frame already has it.
void BrightnessSetting::awake() {
  const Services& s = services();
  brightness_ = prefs::kDefaultBrightness;
  if (s.store && s.store->hasKey(prefs::kBrightness.name)) {
    const float stored = prefs::get(s, prefs::kBrightness);
    // The store brings a damaged file into range when it loads; this guards
    // what was written during the run by anything else.
    if (std::isfinite(stored) && stored >= prefs::kMinBrightness &&
        stored <= prefs::kMaxBrightness) {
      brightness_ = stored;
    } else {
      log::warn("stored '{}' = {} is outside {} to {}; using {}", prefs::kBrightness.name, stored,
                prefs::kMinBrightness, prefs::kMaxBrightness, prefs::kDefaultBrightness);
    }
  }
  if (slider) {
    slider->setMinValue(prefs::kMinBrightness);
    slider->setMaxValue(prefs::kMaxBrightness);
    slider->setValueWithoutNotify(brightness_);
    slider->addValueChangedListener([this](float v) { SetBrightness(v); });
  }
  apply();
}

void BrightnessSetting::SetBrightness(float value) {
  if (!std::isfinite(value)) {
    log::warn("brightness {} refused", value);
    return;
  }
  brightness_ = std::clamp(value, prefs::kMinBrightness, prefs::kMaxBrightness);
  prefs::set(services(), prefs::kBrightness, brightness_);
  if (slider && slider->value() != brightness_) slider->setValueWithoutNotify(brightness_);
  apply();
}

void BrightnessSetting::apply() {
  if (Renderer* r = services().renderer) r->setBrightness(brightness_);
}

}  // namespace nl
