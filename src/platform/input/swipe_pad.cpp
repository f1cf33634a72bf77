#include "platform/input/swipe_pad.h"

#include "platform/core/services.h"
#include "platform/input/input.h"

namespace nl {

void SwipePad::describe(TypeBuilder<SwipePad>& b) {
  b.field("horizontalAxis", &SwipePad::horizontalAxis)
      .field("verticalAxis", &SwipePad::verticalAxis)
      .field("sensitivity", &SwipePad::sensitivity);
}

void SwipePad::onDrag(const PointerEvent& e) {
  Input* in = services().input;
  if (!in) return;
  // Canvas units, so that the same swipe turns the view equally on a phone
  // and on a 4K monitor.
  const Vec2 d = e.delta / (e.scale > 0 ? e.scale : 1.0f) * sensitivity;
  if (!horizontalAxis.empty()) in->addTouchDelta(horizontalAxis, d.x);
  if (!verticalAxis.empty()) in->addTouchDelta(verticalAxis, -d.y);
}

}  // namespace nl
