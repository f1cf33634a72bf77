#pragma once
// Settings of the two ad SDKs and of the ad service, from
// content/config/ads.toml. The identifiers and the key are settings only:
// no code spells them and nothing logs them.

#include <map>
#include <string>

namespace nl {

enum class AdKind { Interstitial, Rewarded, Banner };

struct AdSettings {
  // The remote ads-off switch.
  std::string switchPageUrl;  ///< https address of the switch page ("" = no check).

  // Engine ad SDK.
  std::string gameId;                                     ///< Game identifier (never logged).
  std::map<std::string, AdKind, std::less<>> placements;  ///< Placement name -> kind.
  float engineInitLatency = 0.5f;  ///< s until initialisation completes. [>= 0]
  float engineLoadLatency = 1.5f;  ///< s until a load completes. [>= 0]
  float engineFillRate = 0.9f;     ///< Chance that a load succeeds. [0, 1]

  // Mediation ad SDK.
  std::string sdkKey;                 ///< 86 characters of [A-Za-z0-9_-] (never logged).
  std::string bannerAdUnit;           ///< 16 lowercase hex digits (never logged).
  std::string interstitialAdUnit;     ///< Same form.
  std::string rewardedAdUnit;         ///< Same form; the ad service's rewarded ad.
  std::string levelRewardedAdUnit;    ///< Same form; the level's ghost-mode offer.
  float mediationInitLatency = 0.5f;  ///< s. [>= 0]
  float mediationLoadLatency = 2.0f;  ///< s. [>= 0]
  float mediationFillRate = 0.8f;     ///< [0, 1]

  // The simulated advertisement panel.
  float interstitialSeconds = 5;  ///< Countdown before an interstitial can be closed. [>= 0]
  float rewardedSeconds = 15;     ///< Countdown of a rewarded video. [>= 0]
  float rewardedSkipAfter = 5;    ///< A rewarded video offers "skip" after this long. [>= 0]
  float autoCloseAfter = 0;  ///< Closes a finished ad by itself after this long (0 = never). [>= 0]
  bool pauseGame = true;     ///< Time scale 0 while an ad covers the game, as on a phone.
  unsigned seed = 1;         ///< Seed of the simulated fills (kept apart from the game's).
};

/// A mediation ad unit: 16 lowercase hexadecimal digits.
[[nodiscard]] bool isAdUnitId(std::string_view s);
/// A mediation SDK key: 86 characters of letters, digits, "-" and "_".
[[nodiscard]] bool isSdkKey(std::string_view s);

struct AdSettingsResult {
  AdSettings settings;
  std::string error;  ///< "file:line:column: what is wrong"; empty on success.
  [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Reads the settings file; a value out of range or of a wrong form is an error naming it.
[[nodiscard]] AdSettingsResult loadAdSettings(const std::string& path);
/// Same, from text (tests); `source` names it in messages.
[[nodiscard]] AdSettingsResult parseAdSettings(std::string_view text, const std::string& source);

}  // namespace nl
