/*
 * Reads and writes typed settings in two layers: the overloads on KeyValueStore make the store
 * call, and those on Services first test the store pointer, then forward to them. Neither layer
 * checks a value against its range; the ranges stand in the table that storeRules() builds.
 */
#include "prefs/prefs.h"

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/store/key_value_store.h"

namespace nl::prefs {

std::int32_t get(const KeyValueStore& store, IntKey key) {
  return store.getInt(key.name, 0);
}

// No default of the key's own is applied: an absent kSensitivity reads 0, not 4.9, until a value
// has been stored.
float get(const KeyValueStore& store, FloatKey key) {
  return store.getFloat(key.name, 0.0f);
}

void set(KeyValueStore& store, IntKey key, std::int32_t value) {
  store.setInt(key.name, value);
}

void set(KeyValueStore& store, FloatKey key, float value) {
  store.setFloat(key.name, value);
}

std::int32_t get(const Services& services, IntKey key) {
  return services.store ? get(*services.store, key) : 0;
}

float get(const Services& services, FloatKey key) {
  return services.store ? get(*services.store, key) : 0.0f;
}

void set(const Services& services, IntKey key, std::int32_t value) {
  // The value is dropped, not queued, so a get() without a store still returns 0.
  if (!services.store) {
    log::warn("no persisted store in this run: '{}' = {} not kept", key.name, value);
    return;
  }
  set(*services.store, key, value);
}

void set(const Services& services, FloatKey key, float value) {
  if (!services.store) {
    log::warn("no persisted store in this run: '{}' = {} not kept", key.name, value);
    return;
  }
  set(*services.store, key, value);
}

bool writeFirstRunDefaults(KeyValueStore& store) {
  // Any non-zero flag ends the step here, so settings changed since the first run are not
  // overwritten.
  if (get(store, kFirstTimeInGame) != 0) return false;
  set(store, kFirstTimeInGame, 1);
  set(store, kSensitivity, kFirstRunSensitivity);
  set(store, kLanguage, kFirstRunLanguage);
  set(store, kVolume, kFirstRunVolume);
  set(store, kMusicVolume, kFirstRunMusicVolume);
  return true;
}

// Rows are positional: name, true for a float key, lowest value, highest value, then an optional
// value that only the float keys give.
std::vector<ValueRule> storeRules() {
  // A flag and the control scheme are 0 or 1; the main menu handles 15 levels.
  return {
      {std::string(kFirstTimeInGame.name), false, 0, 1, std::nullopt},
      {std::string(kSensitivity.name), true, 0, 40, kFirstRunSensitivity},
      {std::string(kVolume.name), true, 0, 1, kFirstRunVolume},
      {std::string(kMusicVolume.name), true, 0, 1, kFirstRunMusicVolume},
      {std::string(kLanguage.name), false, 0, 9, std::nullopt},
      {std::string(kContrType.name), false, 0, 1, std::nullopt},
      {std::string(kCompletedLevels.name), false, 0, 15, std::nullopt},
      {std::string(kBrightness.name), true, kMinBrightness, kMaxBrightness, kDefaultBrightness},
  };
}

}  // namespace nl::prefs
