/*
 * Shows its own object and sets a deadline in unscaled time, which update polls to hide the object
 * again; another Flash before then moves the deadline later.
 */
#include "platform/ui/flash_notice.h"

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace nl {

void FlashNotice::describe(TypeBuilder<FlashNotice>& b) {
  b.field("seconds", &FlashNotice::seconds).op("Flash", &FlashNotice::Flash);
}

void FlashNotice::Flash() {
  const Time* t = services().time;
  hideAt_ = (t ? t->unscaledTime() : 0) + seconds;
  gameObject().setActive(true);
}

void FlashNotice::update() {
  const Time* t = services().time;
  if (t && t->unscaledTime() >= hideAt_) gameObject().setActive(false);
}

}  // namespace nl
