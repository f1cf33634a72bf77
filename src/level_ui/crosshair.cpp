#include "level_ui/crosshair.h"

#include "level_ui/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "player/first_person_controller.h"

namespace nl {

namespace {

bool shown(const GameObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

void Crosshair::describe(TypeBuilder<Crosshair>& b) {
  b.field("idleColor", &Crosshair::idleColor)
      .field("targetColor", &Crosshair::targetColor)
      .field("idleSize", &Crosshair::idleSize)
      .field("targetSize", &Crosshair::targetSize);
}

void Crosshair::start() {
  for (Transform* t = transform().parent(); t && !ui_; t = t->parent())
    ui_ = t->gameObject().getComponent<UIController>();
  image_ = gameObject().getComponent<Image>();
  layout_ = gameObject().getComponent<RectLayout>();
  if (!ui_ || !image_) log::warn("Crosshair: needs an Image and a UIController above it");
}

// After the player's update, so the dot shows this frame's probes.
void Crosshair::lateUpdate() {
  if (!ui_ || !image_) return;
  // The probes offer their buttons exactly while they have a target.
  onTarget_ = (ui_->pickButton && shown(&ui_->pickButton->gameObject())) ||
              shown(ui_->doorButton) || shown(ui_->openLockButton);
  const FirstPersonController* p = ui_->player;
  // A pausing window is open at time scale 0: the dot would show through it.
  const bool paused = time().timeScale() <= 0;
  image_->setEnabled(!paused && !(p && (p->m_IsHidden || p->m_IsCaught)));
  image_->color = onTarget_ ? targetColor : idleColor;
  if (layout_) layout_->sizeDelta = Vec2(onTarget_ ? targetSize : idleSize);
}

}  // namespace nl
