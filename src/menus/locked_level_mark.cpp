#include "menus/locked_level_mark.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"

namespace nl {

void LockedLevelMark::describe(TypeBuilder<LockedLevelMark>& b) {
  b.field("mark", &LockedLevelMark::mark);
}

void LockedLevelMark::start() {
  button_ = gameObject().getComponent<Button>();
  if (!button_ || !mark)
    log::warn("LockedLevelMark on '{}' needs a Button and a mark", gameObject().name());
  update();
}

// Follows the button every frame: the menu opens levels at its creation and
// may do so again, and the mark must never disagree with the button.
void LockedLevelMark::update() {
  if (!button_ || !mark) return;
  const bool locked = !button_->interactable;
  if (mark->activeSelf() != locked) mark->setActive(locked);
}

}  // namespace nl
