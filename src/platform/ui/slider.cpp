/*
 * Keeps a value inside a range, draws it as a track and reads it back from the pointer. Setters
 * and pointer input meet in set, which constrains the value, drops changes that make no
 * difference, then calls the code listeners before the content bindings. Drawing and input share
 * trackRect, so the finger is measured against the track as shown. Scene data bypasses the
 * setters, which is why awake has to repair the fields before the value is used.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nl {

void Slider::describe(TypeBuilder<Slider>& b) {
  describeGraphic(b);
  b.field("interactable", &Slider::interactable)
      .field("direction", &Slider::direction)
      .field("fillColor", &Slider::fillColor)
      .field("handleColor", &Slider::handleColor)
      .field("showHandle", &Slider::showHandle)
      .field("handleSize", &Slider::handleSize)
      .field("trackThickness", &Slider::trackThickness)
      .range(0, 1e4)
      .field("trackAt", &Slider::trackAt)
      .range(0, 1)
      .field("minValue", &Slider::min_)
      .field("maxValue", &Slider::max_)
      .field("value", &Slider::value_)
      .field("wholeNumbers", &Slider::wholeNumbers_)
      .field("onValueChangedTargets", &Slider::onValueChangedTargets)
      .field("onValueChangedOperations", &Slider::onValueChangedOperations)
      .check([](const Slider& s) -> std::optional<FieldProblem> {
        // Equal bounds pass; a NaN bound fails the comparison and so is reported as well.
        if (s.min_ <= s.max_) return std::nullopt;
        return FieldProblem{"maxValue",
                            fmt::format("maxValue {} is below minValue {}", s.max_, s.min_)};
      });
}

void Slider::awake() {
  // Scene data writes the raw fields; restore the invariants once.
  if (std::isnan(min_)) min_ = 0;
  if (std::isnan(max_)) max_ = 1;
  // The bounds are ordered before the value is constrained because std::clamp requires min_ <=
  // max_. NaN has to be gone by now, as it would slip through this comparison.
  if (max_ < min_) std::swap(min_, max_);
  if (std::isnan(value_)) value_ = min_;
  value_ = constrain(value_);
  bindings_.addFromFields(gameObject(), "onValueChanged", onValueChangedTargets,
                          onValueChangedOperations, {});
}

float Slider::constrain(float v) const {
  // With whole numbers and a range of 0 to 2.5, an input of 2.5 rounds to 3 and is then clamped
  // back to 2.5.
  if (wholeNumbers_) v = std::round(v);
  // Rounding may step past a fractional bound; the clamp comes last.
  return std::clamp(v, min_, max_);
}

float Slider::normalizedValue() const {
  const float span = max_ - min_;
  // An empty range reads as 0 instead of dividing by zero.
  return span > 0 ? clampf((value_ - min_) / span, 0.0f, 1.0f) : 0.0f;
}

void Slider::set(float v, bool notify) {
  if (std::isnan(v)) {
    log::warn("Slider '{}': NaN value ignored", objectPath(gameObject()));
    return;
  }
  const float next = constrain(v);
  // Compared after constraining, so with whole numbers a drag from 3.1 to 3.4 stays at 3 and
  // notifies nobody.
  if (next == value_) return;
  value_ = next;
  if (!notify) return;
  // The copy lets a listener add or remove listeners during the loop. value_ is read for each
  // call, so if one listener moves the slider, those after it receive the newer value.
  const std::vector<Listener> copy = listeners_;
  for (const Listener& fn : copy) fn(value_);
  bindings_.invoke(gameObject(), "onValueChanged");
}

void Slider::setValue(float v) {
  set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
  set(v, false);
}
void Slider::setNormalizedValue(float t) {
  setValue(lerpf(min_, max_, clampf(t, 0.0f, 1.0f)));
}

void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  // A minimum above the maximum pushes the maximum up: 0 to 1 with a new minimum of 3 becomes 3 to
  // 3. Setting the current value again then pulls it into range and notifies only if it moved.
  max_ = std::max(max_, min_);
  setValue(value_);
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  min_ = std::min(min_, max_);
  setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  setValue(value_);
}

void Slider::appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                        const Color& tint) const {
  DrawItem item = baseItem(DrawKind::Slider, trackRect(rect, scale), tint);
  item.fillColor = fillColor * tint;
  item.handleColor = handleColor * tint;
  item.fill = normalizedValue();
  item.direction = direction;
  item.showHandle = showHandle;
  item.handleSize = std::max(0.0f, handleSize) * scale;
  out.push_back(item);
}

Rect Slider::trackRect(const Rect& rect, float scale) const {
  const float thick = trackThickness * scale;
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const float across = vertical ? rect.w : rect.h;
  const float along = vertical ? rect.h : rect.w;
  // Written as a negation so that a NaN thickness also falls back to the whole rect. Past this
  // point across - thick is positive, which the clamp below relies on.
  if (!(thick > 0) || thick >= across) return rect;
  // Kept whole inside the rect wherever trackAt puts it, and short of its ends
  // by half a handle, so that the handle stays inside at either end too.
  const float start = clampf(across * trackAt - thick * 0.5f, 0.0f, across - thick);
  // The cap leaves at least half the length as track: 40 px long with a 60 px handle gives an
  // inset of 10, not 30.
  const float inset = showHandle ? std::min(handleSize * scale * 0.5f, along * 0.25f) : 0.0f;
  return vertical ? Rect{rect.x + start, rect.y + inset, thick, rect.h - 2 * inset}
                  : Rect{rect.x + inset, rect.y + start, rect.w - 2 * inset, thick};
}

void Slider::setFromPointer(const PointerEvent& e) {
  if (!isInteractable()) return;
  // The value follows the finger along the track as drawn.
  const Rect r = trackRect(e.rect, e.scale);
  float t = 0;
  // A pointer beyond the track gives a fraction outside [0, 1], which setNormalizedValue clamps,
  // so dragging past an end holds the value there.
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = r.w > 0 ? (e.position.x - r.x) / r.w : 0;
      break;
    case SliderDirection::RightToLeft:
      t = r.w > 0 ? (r.x + r.w - e.position.x) / r.w : 0;
      break;
    case SliderDirection::BottomToTop:
      // y grows downwards, so the distance is taken from the lower edge: a track at y 100 with
      // height 200 and a pointer at 250 gives 0.25.
      t = r.h > 0 ? (r.y + r.h - e.position.y) / r.h : 0;
      break;
    case SliderDirection::TopToBottom:
      t = r.h > 0 ? (e.position.y - r.y) / r.h : 0;
      break;
  }
  setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
  setFromPointer(e);
}
void Slider::onDrag(const PointerEvent& e) {
  setFromPointer(e);
}

}  // namespace nl
