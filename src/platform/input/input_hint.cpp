/*
 * Keeps a Text showing the key or pad name that matches the last used input device, and moves a
 * sibling label to suit. onEnable finds both objects and records the label's layout; refresh then
 * runs there and on each update, and placeLabel switches between the recorded layout and a centred
 * one.
 */
#include "platform/input/input_hint.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"

namespace nl {

void InputHint::describe(TypeBuilder<InputHint>& b) {
  b.field("key", &InputHint::key).field("pad", &InputHint::pad).field("label", &InputHint::label);
}

void InputHint::onEnable() {
  text_ = gameObject().getComponent<Text>();
  // Looked up only until found. Reading the layout again on a later enable could record the
  // centred values as the original ones.
  if (!label_ && !label.empty()) {
    if (const Transform* parent = gameObject().transform().parent()) {
      for (const Transform* sibling : parent->children()) {
        if (sibling->gameObject().name() != label) continue;
        label_ = sibling->gameObject().getComponent<RectLayout>();
        if (label_) {
          labelX_ = label_->anchoredPosition.x;
          labelWidth_ = label_->sizeDelta.x;
        }
        break;
      }
    }
  }
  // Right when the control appears, not a frame later.
  refresh();
}

void InputHint::update() {
  refresh();
}

void InputHint::refresh() {
  const Input* input = services().input;
  if (!text_ || !input) return;
  const InputDevice device = input->lastDevice();
  // The std::string() branch makes the whole expression a temporary copy, which the reference
  // keeps alive until refresh returns.
  const std::string& want = device == InputDevice::Gamepad ? pad
                            : device == InputDevice::Touch ? std::string()
                                                           : key;
  if (text_->text != want) text_->text = want;
  placeLabel(!want.empty());
}

void InputHint::placeLabel(bool besideHint) {
  if (!label_) return;
  if (besideHint) {
    label_->anchoredPosition.x = labelX_;
    label_->sizeDelta.x = labelWidth_;
    return;
  }
  // Centred with the margin it keeps on the side away from the hint.
  const float farMargin = std::max(0.0f, -labelWidth_ / 2 - labelX_);
  // With offset 20 and size delta -60, the far margin is 30 - 20 = 10, so the label gets offset 0
  // and size delta -20.
  label_->anchoredPosition.x = 0;
  label_->sizeDelta.x = -2 * farMargin;
}

}  // namespace nl
