#include "platform/ui/button.h"

#include "platform/core/game_object.h"

namespace nl {

void Button::describe(TypeBuilder<Button>& b) {
  b.field("interactable", &Button::interactable)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("onClickTargets", &Button::onClickTargets)
      .field("onClickOperations", &Button::onClickOperations)
      .field("onClickArgs", &Button::onClickArgs)
      .field("onPressTargets", &Button::onPressTargets)
      .field("onPressOperations", &Button::onPressOperations)
      .field("onReleaseTargets", &Button::onReleaseTargets)
      .field("onReleaseOperations", &Button::onReleaseOperations);
}

void Button::awake() {
  const GameObject& o = gameObject();
  clickBindings_.addFromFields(o, "onClick", onClickTargets, onClickOperations, onClickArgs);
  pressBindings_.addFromFields(o, "onPress", onPressTargets, onPressOperations, {});
  releaseBindings_.addFromFields(o, "onRelease", onReleaseTargets, onReleaseOperations, {});
}

void Button::start() {
  // Every object of the scene exists by now, so a binding that does not
  // resolve is a content mistake worth a line at load rather than at a tap.
  const GameObject& o = gameObject();
  clickBindings_.validate(o, "onClick");
  pressBindings_.validate(o, "onPress");
  releaseBindings_.validate(o, "onRelease");
}

void Button::setInteractable(bool on) {
  interactable = on;
  // A button made non-interactable while held must not be left half-pressed.
  if (!on && pressed_) release(false);
}

Color Button::currentTint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::press() {
  if (pressed_ || !isInteractable()) return;
  pressed_ = true;
  fire(pressListeners_, pressBindings_, "onPress");
}

void Button::release(bool click) {
  if (!pressed_) return;
  pressed_ = false;
  fire(releaseListeners_, releaseBindings_, "onRelease");
  if (click && isInteractable()) fire(clickListeners_, clickBindings_, "onClick");
}

void Button::onDisable() {
  // Hidden while held (the HUD hides when the player hides): release without
  // a click, so that a hold action such as running does not stick.
  if (pressed_) release(false);
}

void Button::onPointerDown(const PointerEvent&) {
  press();
}

void Button::onPointerUp(const PointerEvent&) {
  // The event system decides about the click (same button under the finger);
  // only a press that this button accepted may turn into one.
  clickArmed_ = pressed_;
  release(false);
}

void Button::onPointerClick(const PointerEvent&) {
  const bool armed = clickArmed_;
  clickArmed_ = false;
  if (armed && isInteractable()) fire(clickListeners_, clickBindings_, "onClick");
}

void Button::fire(const std::vector<Listener>& listeners, const OperationBindings& bindings,
                  std::string_view event) {
  // Listeners may add or remove listeners of this button; call a copy.
  const std::vector<Listener> copy = listeners;
  for (const Listener& fn : copy) fn();
  bindings.invoke(gameObject(), event);
}

}  // namespace nl
