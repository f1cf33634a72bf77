/*
 * Turns a string into one draw item, with its font size converted from canvas units to pixels; an
 * empty string yields none.
 */
#include "platform/ui/text.h"

namespace nl {

void Text::describe(TypeBuilder<Text>& b) {
  describeGraphic(b);
  b.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .range(1, 512)
      .field("alignment", &Text::alignment);
}

void Text::appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                      const Color& tint) const {
  if (text.empty()) return;
  DrawItem item = baseItem(DrawKind::Text, rect, tint);
  // The item only views this string, so it must outlive the draw list.
  item.text = text;
  item.fontSize = fontSize * scale;
  item.align = alignment;
  out.push_back(item);
}

}  // namespace nl
