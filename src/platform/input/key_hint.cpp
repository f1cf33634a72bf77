/*
 * Writes the name matching the last used input device into the Text on the same object, on enable
 * and again on each update.
 */
#include "platform/input/key_hint.h"

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace nl {

void KeyHint::describe(TypeBuilder<KeyHint>& b) {
  b.field("keys", &KeyHint::keys).field("pad", &KeyHint::pad);
}

void KeyHint::onEnable() {
  refresh();
}

void KeyHint::update() {
  refresh();
}

void KeyHint::refresh() {
  // Fetched on each refresh, so no pointer to the Text is kept between frames.
  Text* text = gameObject().getComponent<Text>();
  const Input* input = services().input;
  if (!text) return;
  // Without an Input service the keyboard name is shown.
  const InputDevice device = input ? input->lastDevice() : InputDevice::KeyboardMouse;
  const std::string& want = device == InputDevice::Gamepad ? pad
                            : device == InputDevice::Touch ? std::string()
                                                           : keys;
  if (text->text != want) text->text = want;
}

}  // namespace nl
