#include "menus/menu_ads.h"

namespace nl::menu_ads {

void showBanner() {}
void hideBanner() {}
void showSimpleAd() {}
bool adsSwitchedOff() {
  return false;
}

}  // namespace nl::menu_ads
