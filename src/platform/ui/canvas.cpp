#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/ui/ui_system.h"

namespace nl {

void Canvas::describe(TypeBuilder<Canvas>& b) {
  b.field("referenceWidth", &Canvas::referenceWidth)
      .range(1, 1e5)
      .field("referenceHeight", &Canvas::referenceHeight)
      .range(1, 1e5)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .range(0, 1)
      .field("sortOrder", &Canvas::sortOrder)
      .field("scaleWithScreen", &Canvas::scaleWithScreen);
}

float Canvas::scaleFactor(Vec2 windowSize) const {
  if (!scaleWithScreen || referenceWidth <= 0 || referenceHeight <= 0 || windowSize.x <= 0 ||
      windowSize.y <= 0)
    return 1.0f;
  // Blending in log space keeps the blend symmetric: a window twice as wide
  // and half as high as the reference scales by 1 at a 0.5 match.
  const float logW = std::log2(windowSize.x / referenceWidth);
  const float logH = std::log2(windowSize.y / referenceHeight);
  const float m = clampf(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lerpf(logW, logH, m));
}

bool Canvas::isRoot() const {
  const Transform* parent = gameObject().transform().parent();
  return !parent || !parent->gameObject().getComponentInParent<Canvas>();
}

void Canvas::onEnable() {
  if (UiSystem* ui = services().ui; ui && isRoot()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
  if (UiSystem* ui = services().ui) ui->removeCanvas(*this);
}

}  // namespace nl
