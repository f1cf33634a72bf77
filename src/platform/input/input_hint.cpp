#include "platform/input/input_hint.h"

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace nl {

void InputHint::describe(TypeBuilder<InputHint>& b) {
  b.field("key", &InputHint::key).field("pad", &InputHint::pad);
}

void InputHint::onEnable() {
  text_ = gameObject().getComponent<Text>();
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
  const std::string& want = device == InputDevice::Gamepad ? pad
                            : device == InputDevice::Touch ? std::string()
                                                           : key;
  if (text_->text != want) text_->text = want;
}

}  // namespace nl
