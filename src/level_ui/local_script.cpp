#include "level_ui/local_script.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/ui/operation_binding.h"
#include "platform/ui/text.h"
#include "prefs/prefs.h"

namespace nl {

void LocalScript::describe(TypeBuilder<LocalScript>& b) {
  b.field("textLanguage0", &LocalScript::textLanguage0)
      .field("textLanguage2", &LocalScript::textLanguage2)
      .field("textLanguage1", &LocalScript::textLanguage1)
      .field("textLanguage3", &LocalScript::textLanguage3)
      .field("textLanguage4", &LocalScript::textLanguage4)
      .field("textLanguage5", &LocalScript::textLanguage5)
      .field("textLanguage6", &LocalScript::textLanguage6)
      .field("textLanguage7", &LocalScript::textLanguage7)
      .field("textLanguage8", &LocalScript::textLanguage8)
      .field("textLanguage9", &LocalScript::textLanguage9)
      .op("UpdateLang", &LocalScript::UpdateLang);
}

// Each enabling starts its own timer. Its first run happens right here rather
// than as a scheduled call, so a label that appears in a paused window (time
// scale 0, when scheduled calls stand still) still shows the current
// language. Timers are never cancelled; they end with the scene.
void LocalScript::onEnable() {
  targetText = gameObject().getComponent<Text>();
  if (!targetText)
    log::warn("LocalScript on '{}' has no text widget to fill", objectPath(gameObject()));
  UpdateLang();
  invokeRepeating("UpdateLang", kRefreshPeriod, kRefreshPeriod);
}

void LocalScript::UpdateLang() {
  const std::string* text = textFor(prefs::get(services(), prefs::kLanguage));
  if (text && targetText) targetText->text = *text;
}

const std::string* LocalScript::textFor(int language) const {
  switch (language) {
    case 0:
      return &textLanguage0;
    case 1:
      return &textLanguage1;
    case 2:
      return &textLanguage2;
    case 3:
      return &textLanguage3;
    case 4:
      return &textLanguage4;
    case 5:
      return &textLanguage5;
    case 6:
      return &textLanguage6;
    case 7:
      return &textLanguage7;
    case 8:
      return &textLanguage8;
    case 9:
      return &textLanguage9;
    default:
      return nullptr;
  }
}

}  // namespace nl
