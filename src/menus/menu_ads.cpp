#include "menus/menu_ads.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"

namespace nl::menu_ads {

namespace {

// The ad service comes from the start scene; a run started in another scene
// (a test, a bot) has none, and then the menus simply make no requests.
ADManager* service(const char* request) {
  ADManager* ads = ADManager::instance;
  if (!ads) log::debug("no ad service in this run: {} skipped", request);
  return ads;
}

}  // namespace

void showBanner() {
  if (ADManager* ads = service("banner")) ads->ShowBanner();
}

void hideBanner() {
  if (ADManager* ads = service("banner hiding")) ads->HideBanner();
}

void showSimpleAd() {
  if (ADManager* ads = service("interstitial")) ads->ShowSimpleAd();
}

bool adsSwitchedOff() {
  return ADManager::adsSwitchedOff;
}

}  // namespace nl::menu_ads
