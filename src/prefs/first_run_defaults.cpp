#include "prefs/first_run_defaults.h"

#include "platform/core/services.h"
#include "prefs/prefs.h"

namespace nl {

// Runs at creation so that every start-up step of the scene sees the values.
void FirstRunDefaults::awake() {
  if (KeyValueStore* store = services().store) prefs::writeFirstRunDefaults(*store);
}

}  // namespace nl
