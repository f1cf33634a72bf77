/*
 * Works out a UI object's pixel rect and scale on demand, by climbing to the root and placing each
 * level inside its parent on the way back down. The scale travels with the rect, so a TouchScale
 * affects its own object and those below it. No result is cached here; each query repeats the
 * walk.
 */
#include "platform/ui/rect_layout.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/touch_scale.h"

namespace nl {

void RectLayout::describe(TypeBuilder<RectLayout>& b) {
  b.field("anchorMin", &RectLayout::anchorMin)
      .field("anchorMax", &RectLayout::anchorMax)
      .field("pivot", &RectLayout::pivot)
      .field("anchoredPosition", &RectLayout::anchoredPosition)
      .field("sizeDelta", &RectLayout::sizeDelta);
}

Rect RectLayout::place(const Rect& parent, float scale) const {
  const Vec2 origin{parent.x, parent.y};
  const Vec2 lo = origin + anchorMin * parent.size();
  const Vec2 hi = origin + anchorMax * parent.size();
  // Anchors are fractions of a pixel rect, so only the canvas unit fields are scaled. With the
  // default fields, a 1920x1080 parent at the origin and scale 2, the size is 200x200, the pivot
  // lands at (960, 540) and the top left at (860, 440).
  const Vec2 size = (hi - lo) + sizeDelta * scale;
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition * scale;
  const Vec2 topLeft = pivotAt - size * pivot;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

namespace {

struct Placed {
  Rect rect;
  float scale;
};

float rootCanvasScale(const GameObject& object, Vec2 windowSize) {
  const Canvas* canvas = object.getComponentInParent<Canvas>();
  while (canvas && !canvas->isRoot()) {
    const Transform* up = canvas->gameObject().transform().parent();
    canvas = up ? up->gameObject().getComponentInParent<Canvas>() : nullptr;
  }
  return canvas ? canvas->scaleFactor(windowSize) : 1.0f;
}

// Walks up to the root canvas first so that each rect is placed inside its
// parent's final rect; UI trees are shallow, so the recursion stays short.
Placed placeRecursive(const GameObject& o, Vec2 window, float canvasScale, float dpi) {
  const Canvas* canvas = o.getComponent<Canvas>();
  const Transform* parent = o.transform().parent();
  // A root canvas fills the window whatever RectLayout it carries.
  if ((canvas && canvas->isRoot()) || !parent) return {{0, 0, window.x, window.y}, canvasScale};
  const Placed up = placeRecursive(parent->gameObject(), window, canvasScale, dpi);
  float scale = up.scale;
  // Applied before placing, so the object's own size and offset use the changed scale too.
  if (const TouchScale* t = o.getComponent<TouchScale>()) scale = t->apply(scale, dpi);
  if (const RectLayout* layout = o.getComponent<RectLayout>())
    return {layout->place(up.rect, scale), scale};
  return {up.rect, scale};
}

}  // namespace

float canvasScaleOf(const GameObject& object, Vec2 windowSize, float dpi) {
  return placeRecursive(object, windowSize, rootCanvasScale(object, windowSize), dpi).scale;
}

Rect screenRectOf(const GameObject& object, Vec2 windowSize, float dpi) {
  return placeRecursive(object, windowSize, rootCanvasScale(object, windowSize), dpi).rect;
}

}  // namespace nl
