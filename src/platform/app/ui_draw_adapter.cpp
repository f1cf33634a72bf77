/*
 * Translates the UI's draw items into the renderer's draw list. fillUiDrawList empties the list,
 * then walks the items in order and hands each to the helper for its kind. An image or a text
 * becomes one entry, while sliders and toggles are built from plain rounded boxes, pushed back to
 * front. The helpers keep no state between items; sizes and fill shares are clamped here on the
 * way through.
 */
#include "platform/app/ui_draw_adapter.h"

#include <algorithm>

#include "platform/render/render_texture.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_types.h"

namespace nl {

namespace {

constexpr float kTextFloorShare = 0.6f;  // of the size the text was given
constexpr float kTextFloorPx = 10;       // below this nothing is legible

UiRect toRect(const Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// Splits one of nine alignments into its two axes. Align must stay numbered row by row, three to a
// row: value 5 gives 5 % 3 = 2, End across, and 5 / 3 = 1, Center down.
void alignOf(Align a, UiAlign& x, UiAlign& y) {
  const int i = static_cast<int>(a);
  static constexpr UiAlign kAxis[3] = {UiAlign::Start, UiAlign::Center, UiAlign::End};
  x = kAxis[i % 3];
  y = kAxis[i / 3];
}

void text(const DrawItem& d, UiDrawList& out, bool shadow) {
  if (d.text.empty()) return;
  UiText t;
  t.rect = toRect(d.rect);
  t.text = std::string(d.text);
  // A size of 0 or less counts as unset and becomes 24. The floor worked out next never exceeds
  // the size itself: 24 may shrink to 14.4, 12 to 10, and 8 not at all.
  t.size = std::clamp(d.fontSize > 0 ? d.fontSize : 24.0f, 4.0f, 256.0f);
  // A long translation shrinks to stay in its box, but no smaller than this.
  t.minSize = std::max(t.size * kTextFloorShare, std::min(t.size, kTextFloorPx));
  t.color = d.color;
  alignOf(d.align, t.alignX, t.alignY);
  // Text over the 3D view stays readable on any background.
  t.shadow = shadow;
  out.text(std::move(t));
}

void image(const DrawItem& d, UiDrawList& out) {
  UiImage i;
  i.rect = toRect(d.rect);
  i.color = d.color;
  // Half the shorter side makes a square item a full circle; one of 40 by 20 gets radius 10, so
  // only its ends are round.
  i.cornerRadius = d.sprite == "circle" ? std::min(d.rect.w, d.rect.h) * 0.5f : d.cornerRadius;
  switch (d.fillMethod) {
    case FillMethod::None:
      i.fill = UiFillMethod::None;
      break;
    case FillMethod::Horizontal:
      i.fill = UiFillMethod::Horizontal;
      break;
    case FillMethod::Vertical:
      i.fill = UiFillMethod::Vertical;
      break;
    case FillMethod::Radial:
      i.fill = UiFillMethod::Radial;
      i.fillOrigin = 2;
      break;
  }
  // A radial fill keeps the fixed origin set above, whatever the item says.
  if (d.fillMethod != FillMethod::Radial) i.fillOrigin = d.fillOrigin;
  i.fillAmount = std::clamp(d.fill, 0.0f, 1.0f);
  // The draw item names no texture; the image widget it came from does.
  if (const auto* widget = dynamic_cast<const Image*>(d.source)) i.texture = widget->texture;
  out.image(std::move(i));
}

void slider(const DrawItem& d, UiDrawList& out) {
  const Rect& r = d.rect;
  const bool vertical =
      d.direction == SliderDirection::BottomToTop || d.direction == SliderDirection::TopToBottom;
  const float t = std::clamp(d.fill, 0.0f, 1.0f);
  const float thick = vertical ? r.w : r.h;
  out.box(toRect(r), d.color, thick * 0.5f);
  // The filled part starts as the whole track and is cut to the share t. Filling from the right or
  // the bottom must move the origin as well: with x 100, width 200 and t 0.25, RightToLeft gives x
  // 250 and width 50.
  Rect f = r;
  switch (d.direction) {
    case SliderDirection::LeftToRight:
      f.w = r.w * t;
      break;
    case SliderDirection::RightToLeft:
      f.x = r.x + r.w * (1 - t);
      f.w = r.w * t;
      break;
    case SliderDirection::BottomToTop:
      f.y = r.y + r.h * (1 - t);
      f.h = r.h * t;
      break;
    case SliderDirection::TopToBottom:
      f.h = r.h * t;
      break;
  }
  // The radius comes from the track's thickness, so both boxes are rounded alike; an empty fill
  // draws nothing.
  if (f.w > 0 && f.h > 0) out.box(toRect(f), d.fillColor, thick * 0.5f);
  if (d.showHandle) {
    const float size = d.handleSize > 0 ? d.handleSize : thick * 1.6f;
    // The handle is centred on the moving edge of the fill, so at t = 0 it still shows, at the end
    // the fill grows from.
    const Vec2 c =
        vertical
            ? Vec2(r.x + r.w * 0.5f, f.y + (d.direction == SliderDirection::TopToBottom ? f.h : 0))
            : Vec2(d.direction == SliderDirection::RightToLeft ? f.x : f.x + f.w, r.y + r.h * 0.5f);
    out.box(UiRect{c.x - size * 0.5f, c.y - size * 0.5f, size, size}, d.handleColor, size * 0.5f);
  }
}

void toggle(const DrawItem& d, UiDrawList& out) {
  const float side = std::min(d.rect.w, d.rect.h);
  // The box is a square at the left edge, centred in height: an item of 100 by 20 at y 0 gets a 20
  // by 20 box.
  const UiRect boxRect{d.rect.x, d.rect.y + (d.rect.h - side) * 0.5f, side, side};
  out.box(boxRect, d.color, side * 0.2f);
  // The fill share serves as on or off here, with the mark drawn from one half up.
  if (d.fill >= 0.5f) {
    const float inset = side * 0.22f;
    out.box(UiRect{boxRect.x + inset, boxRect.y + inset, side - 2 * inset, side - 2 * inset},
            d.fillColor, side * 0.12f);
  }
}

}  // namespace

void fillUiDrawList(const std::vector<DrawItem>& items, UiDrawList& out) {
  out.clear();
  for (const DrawItem& d : items) {
    switch (d.kind) {
      case DrawKind::Image:
        image(d, out);
        break;
      case DrawKind::Text:
        text(d, out, true);
        break;
      case DrawKind::Label:
        text(d, out, true);
        break;
      case DrawKind::Slider:
        slider(d, out);
        break;
      case DrawKind::Toggle:
        toggle(d, out);
        break;
    }
  }
}

}  // namespace nl
