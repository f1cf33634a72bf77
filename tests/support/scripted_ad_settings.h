#pragma once
// Ad settings for tests over the scripted ad SDKs: made-up identifiers of the
// right shapes, never real ones.

#include <string>

#include "platform/ads/ad_settings.h"

namespace nl {

inline AdSettings scriptedAdSettings() {
  AdSettings s;
  s.gameId = "7000001";
  s.sdkKey = std::string(86, 'k');
  s.bannerAdUnit = "000000000000000b";
  s.interstitialAdUnit = "000000000000000i";
  s.rewardedAdUnit = "000000000000000r";
  s.levelRewardedAdUnit = "00000000000000ab";
  return s;
}

}  // namespace nl
