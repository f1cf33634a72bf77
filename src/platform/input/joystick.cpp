/*
 * Converts one finger's position into a deflection of length at most 1, then shows it on the knob
 * and feeds it to two Input axes. Press and drag go through follow, release and disable zero the
 * value, and all of them end in publish.
 */
#include "platform/input/joystick.h"

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/input/input.h"
#include "platform/ui/rect_layout.h"

namespace nl {

void Joystick::describe(TypeBuilder<Joystick>& b) {
  b.field("horizontalAxis", &Joystick::horizontalAxis)
      .field("verticalAxis", &Joystick::verticalAxis)
      .field("range", &Joystick::range)
      .field("knob", &Joystick::knob);
}

Input* Joystick::input() const {
  return services().input;
}

void Joystick::awake() {
  // The rest position is the origin for every later knob move, so it is taken before any drag.
  if (knob)
    if (const RectLayout* l = knob->getComponent<RectLayout>()) knobRest_ = l->anchoredPosition;
}

void Joystick::onDisable() {
  // Hidden mid-drag (the control set switches): no axis may stay deflected.
  held_ = false;
  value_ = Vec2(0);
  publish();
  // Must come after publish, which sets the axis sources again.
  if (Input* in = input()) in->clearAxisSources(this);
}

void Joystick::onPointerDown(const PointerEvent& e) {
  // A second finger on the same stick is ignored; the first one steers.
  if (held_) return;
  held_ = true;
  finger_ = e.pointerId;
  follow(e);
}

void Joystick::onDrag(const PointerEvent& e) {
  if (held_ && e.pointerId == finger_) follow(e);
}

void Joystick::onPointerUp(const PointerEvent& e) {
  if (!held_ || e.pointerId != finger_) return;
  held_ = false;
  value_ = Vec2(0);
  publish();
}

void Joystick::follow(const PointerEvent& e) {
  // The floor avoids dividing by zero. With range 100 and scale 2, a finger 300 px right of and
  // 400 px below the centre gives (1.5, -2), length 2.5, cut to (0.6, -0.8).
  const float rangePx = std::max(range, 1e-3f) * e.scale;
  Vec2 offset = (e.position - e.rect.center()) / rangePx;
  offset.y = -offset.y;  // screen y grows downwards; pushing up is positive
  const float len = glm::length(offset);
  value_ = len > 1 ? offset / len : offset;
  publish();
}

void Joystick::publish() {
  // y is flipped back for the layout: that example moves the knob by (60, 80) from rest.
  if (knob)
    if (RectLayout* l = knob->getComponent<RectLayout>())
      l->anchoredPosition = knobRest_ + Vec2(value_.x, -value_.y) * range;
  Input* in = input();
  if (!in) return;
  if (!horizontalAxis.empty()) in->setAxisSource(this, horizontalAxis, value_.x);
  if (!verticalAxis.empty()) in->setAxisSource(this, verticalAxis, value_.y);
}

}  // namespace nl
