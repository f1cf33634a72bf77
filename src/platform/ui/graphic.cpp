/*
 * Fills the draw item fields that graphics share, multiplying the main colour by the tint.
 */
#include "platform/ui/graphic.h"

namespace nl {

DrawItem Graphic::baseItem(DrawKind kind, const Rect& rect, const Color& tint) const {
  DrawItem item;
  item.kind = kind;
  item.rect = rect;
  item.color = color * tint;
  item.source = this;
  return item;
}

}  // namespace nl
