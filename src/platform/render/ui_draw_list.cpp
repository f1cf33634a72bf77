#include "platform/render/ui_draw_list.h"

#include <algorithm>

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

namespace {

bool covers(const UiRect& r, float w, float h) {
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h;
}

}  // namespace

std::optional<std::size_t> UiDrawList::lastOpaqueCover(float w, float h) const {
  std::optional<std::size_t> found;
  int clipDepth = 0;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const UiCommand& c = commands_[i];
    if (std::holds_alternative<UiClipPush>(c)) {
      ++clipDepth;
    } else if (std::holds_alternative<UiClipPop>(c)) {
      clipDepth = std::max(0, clipDepth - 1);
    } else if (clipDepth == 0) {
      // Rounded corners, soft edges, see-through borders and part fills
      // would let what is below show through.
      if (const auto* b = std::get_if<UiBox>(&c)) {
        if (b->color.a >= 1 && b->cornerRadius <= 0 && b->softness <= 0 &&
            (b->borderWidth <= 0 || b->borderColor.a >= 1) && covers(b->rect, w, h))
          found = i;
      } else if (const auto* im = std::get_if<UiImage>(&c)) {
        // A render texture counts as opaque: the camera that fills it clears
        // it with its (opaque) clear colour first.
        if (im->color.a >= 1 && im->cornerRadius <= 0 &&
            (im->fill == UiFillMethod::None || im->fillAmount >= 1) && covers(im->rect, w, h))
          found = i;
      }
    }
  }
  return found;
}

}  // namespace nl
