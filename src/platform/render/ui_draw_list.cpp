#include "platform/render/ui_draw_list.h"

namespace nl {

void UiDrawList::box(const UiRect& r, const Color& color, float cornerRadius) {
  UiBox b;
  b.rect = r;
  b.color = color;
  b.cornerRadius = cornerRadius;
  commands_.emplace_back(b);
}

void UiDrawList::text(const std::string& s, float x, float y, float size, const Color& color) {
  UiText t;
  t.rect = {x, y, 100000, size * 2};
  t.text = s;
  t.size = size;
  t.color = color;
  t.wrap = false;
  commands_.emplace_back(std::move(t));
}

}  // namespace nl
