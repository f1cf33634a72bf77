#pragma once
// The persisted keys of the game: every setting and the progress that survive
// between runs, with their types and the default every reader passes. Code
// names a key only through the constants here, so a misspelt key cannot
// compile and the type of a key cannot be mixed up.
//
//   float s = prefs::get(services(), prefs::kSensitivity);
//   prefs::set(services(), prefs::kVolume, 0.5f);

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/store/key_value_store.h"

namespace nl {

struct Services;

namespace prefs {

/// A key holding a 32-bit signed integer; reads of a missing key give 0.
struct IntKey {
  std::string_view name;
};
/// A key holding a 32-bit float; reads of a missing key give 0.0.
struct FloatKey {
  std::string_view name;
};

/// 1 once the first-run defaults are written; 0 before the first main menu.
inline constexpr IntKey kFirstTimeInGame{"1stTimeInGame"};
/// Look sensitivity; the horizontal gain, the vertical one is 0.6 times it. [0, 40]
inline constexpr FloatKey kSensitivity{"Sensitivity"};
/// Sound-effect volume. [0, 1]
inline constexpr FloatKey kVolume{"Volume"};
/// Music volume; 0 while the main menu's mute toggle is on. [0, 1]
inline constexpr FloatKey kMusicVolume{"MusicVolume"};
/// Interface language index. [0, 9]
inline constexpr IntKey kLanguage{"Language"};
/// Control scheme: 0 = swipe, 1 = joystick.
inline constexpr IntKey kContrType{"ContrType"};
/// Highest level won (levels count from 1; 0 = none). Only grows. [0, 15]
inline constexpr IntKey kCompletedLevels{"CompletedLevels"};
/// Any value but 0 suppresses ads; never written by the game.
inline constexpr IntKey kAdsRemoved{"AdsRemoved"};
/// Sound captions on the level's screen: 1 = shown, 0 = off (absent reads 0).
inline constexpr IntKey kCaptions{"Captions"};
/// Brightness of the 3D view, a gamma: 1 as drawn, higher lifts the shadows.
/// Absent (reads 0) means kDefaultBrightness. [0.5, 2]
inline constexpr FloatKey kBrightness{"Brightness"};
inline constexpr float kMinBrightness = 0.5f;
inline constexpr float kMaxBrightness = 2.0f;
/// Where the darkest house still shows its rooms and the enemy.
inline constexpr float kDefaultBrightness = 1.3f;

// Values written on the first run of the main menu.
inline constexpr float kFirstRunSensitivity = 4.9f;
inline constexpr std::int32_t kFirstRunLanguage = 0;
inline constexpr float kFirstRunVolume = 1.0f;
inline constexpr float kFirstRunMusicVolume = 1.0f;

/// One row of the key table, for tools and the table test.
struct KeyInfo {
  enum class Type { Int, Float };
  std::string_view name;
  Type type;
  /// Value written by the first-run defaults; none for keys left absent.
  std::optional<float> firstRunValue;
};

/// Every persisted key, in one table.
inline constexpr std::array<KeyInfo, 10> kAllKeys{{
    {kFirstTimeInGame.name, KeyInfo::Type::Int, 1.0f},
    {kSensitivity.name, KeyInfo::Type::Float, kFirstRunSensitivity},
    {kVolume.name, KeyInfo::Type::Float, kFirstRunVolume},
    {kMusicVolume.name, KeyInfo::Type::Float, kFirstRunMusicVolume},
    {kLanguage.name, KeyInfo::Type::Int, static_cast<float>(kFirstRunLanguage)},
    {kContrType.name, KeyInfo::Type::Int, std::nullopt},
    {kCompletedLevels.name, KeyInfo::Type::Int, std::nullopt},
    {kAdsRemoved.name, KeyInfo::Type::Int, std::nullopt},
    {kCaptions.name, KeyInfo::Type::Int, std::nullopt},
    {kBrightness.name, KeyInfo::Type::Float, std::nullopt},
}};

// Reads pass the default 0 (0.0); a run without a store reads defaults and
// drops writes with a log line.
[[nodiscard]] std::int32_t get(const KeyValueStore& store, IntKey key);
[[nodiscard]] float get(const KeyValueStore& store, FloatKey key);
void set(KeyValueStore& store, IntKey key, std::int32_t value);
void set(KeyValueStore& store, FloatKey key, float value);

[[nodiscard]] std::int32_t get(const Services& services, IntKey key);
[[nodiscard]] float get(const Services& services, FloatKey key);
void set(const Services& services, IntKey key, std::int32_t value);
void set(const Services& services, FloatKey key, float value);

/// The first-run step of the main menu's start-up: when "1stTimeInGame" is 0,
/// writes it as 1 and then the sensitivity, language, volume and music volume
/// defaults, in that order. Returns whether it wrote them.
bool writeFirstRunDefaults(KeyValueStore& store);

/// The ranges above, for the store to bring a hand-edited or damaged file into
/// on load.
std::vector<ValueRule> storeRules();

}  // namespace prefs
}  // namespace nl
