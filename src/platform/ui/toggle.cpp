/*
 * Keeps an on/off state that a click flips, and draws it as a box whose check mark is full or
 * absent.
 */
#include "platform/ui/toggle.h"

#include "platform/core/game_object.h"

namespace nl {

void Toggle::describe(TypeBuilder<Toggle>& b) {
  describeGraphic(b);
  b.field("interactable", &Toggle::interactable)
      .field("checkColor", &Toggle::checkColor)
      .field("isOn", &Toggle::isOn_)
      .field("onValueChangedTargets", &Toggle::onValueChangedTargets)
      .field("onValueChangedOperations", &Toggle::onValueChangedOperations);
}

void Toggle::awake() {
  bindings_.addFromFields(gameObject(), "onValueChanged", onValueChangedTargets,
                          onValueChangedOperations, {});
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // Calls go through a copy, so a listener may add or remove listeners without breaking the loop.
  const std::vector<Listener> copy = listeners_;
  // Passes the member, not the argument: if a listener flips the toggle again, later ones hear the
  // newest state.
  for (const Listener& fn : copy) fn(isOn_);
  bindings_.invoke(gameObject(), "onValueChanged");
}

void Toggle::appendDraw(std::vector<DrawItem>& out, const Rect& rect, float /*scale*/,
                        const Color& tint) const {
  DrawItem item = baseItem(DrawKind::Toggle, rect, tint);
  // Fades the box only; the check mark keeps its alpha.
  if (!interactable) item.color.a *= 0.5f;
  item.fillColor = checkColor * tint;
  item.fill = isOn_ ? 1.0f : 0.0f;
  out.push_back(item);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn_);
}

}  // namespace nl
