#pragma once
// Private to the menus: the four requests the menus make of the ad service,
// in one place, so that a run without an ad service (a test, a bot) simply
// makes none.

namespace nl::menu_ads {

void showBanner();
void hideBanner();
/// An interstitial.
void showSimpleAd();
/// The remote ads-off switch of this run.
bool adsSwitchedOff();

}  // namespace nl::menu_ads
