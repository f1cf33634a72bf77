/*
 * Turns a shape's settings into one draw item, with the fill amount brought into [0, 1] by awake
 * for scene data and by the setter for code.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/render_texture.h"

namespace nl {

void Image::describe(TypeBuilder<Image>& b) {
  describeGraphic(b);
  b.field("sprite", &Image::sprite)
      .field("cornerRadius", &Image::cornerRadius)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount_)
      .field("texture", &Image::texture);
}

void Image::setFillAmount(float amount) {
  // Tested before the clamp, since NaN fails comparisons and a clamp need not catch it.
  if (std::isnan(amount)) {
    log::warn("Image '{}': fill amount NaN ignored", gameObject().name());
    return;
  }
  fillAmount_ = clampf(amount, 0.0f, 1.0f);
}

void Image::awake() {
  // Scene data writes the field directly; bring it into range once.
  fillAmount_ = std::isnan(fillAmount_) ? 1.0f : clampf(fillAmount_, 0.0f, 1.0f);
}

void Image::appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                       const Color& tint) const {
  DrawItem item = baseItem(DrawKind::Image, rect, tint);
  item.sprite = sprite;
  item.cornerRadius = std::max(0.0f, cornerRadius) * scale;
  item.fillMethod = fillMethod;
  item.fillOrigin = fillOrigin;
  // Without a fill method the stored amount is ignored, so an image left at 0.3 still draws whole.
  item.fill = fillMethod == FillMethod::None ? 1.0f : fillAmount_;
  out.push_back(item);
}

}  // namespace nl
