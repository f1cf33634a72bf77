/*
 * Pins down the settings keys: their names, types, read defaults and first-run values, with a
 * store on disk and with none. The fixture gives each test an empty folder, and the first test
 * opens a KeyValueStore on it. That test depends on its order: read the empty store, write the
 * first-run values, change one, flush, then open a second store on the same folder to prove that
 * the change reached the disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "platform/core/services.h"
#include "platform/store/key_value_store.h"
#include "prefs/prefs.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

struct PrefsTest : ::testing::Test {
  // The process id keeps test processes that run side by side out of each other's folder. SetUp
  // still clears it, since an id can come round again after a run that ended early.
  fs::path dir = fs::temp_directory_path() / ("nl_prefs_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

// The whole key table: names, types, read defaults on a fresh store, and the
// first-run values, including the keys the first run leaves absent.
TEST_F(PrefsTest, KeysTypesDefaultsAndFirstRunValues) {
  // An empty firstRun means that the key must stay absent, which differs from a written zero:
  // Language is stored as 0, while ContrType is not stored at all.
  struct Row {
    std::string_view name;
    prefs::KeyInfo::Type type;
    std::optional<float> firstRun;
  } const expected[] = {
      {"1stTimeInGame", prefs::KeyInfo::Type::Int, 1.0f},
      {"Sensitivity", prefs::KeyInfo::Type::Float, 4.9f},
      {"Volume", prefs::KeyInfo::Type::Float, 1.0f},
      {"MusicVolume", prefs::KeyInfo::Type::Float, 1.0f},
      {"Language", prefs::KeyInfo::Type::Int, 0.0f},
      {"ContrType", prefs::KeyInfo::Type::Int, std::nullopt},
      {"CompletedLevels", prefs::KeyInfo::Type::Int, std::nullopt},
      {"AdsRemoved", prefs::KeyInfo::Type::Int, std::nullopt},
      {"Captions", prefs::KeyInfo::Type::Int, std::nullopt},      // off until chosen
      {"Brightness", prefs::KeyInfo::Type::Float, std::nullopt},  // absent: the default
  };
  // Must stop the test on a mismatch, because the loop indexes both tables by position; this makes
  // row order part of the check as well.
  ASSERT_EQ(std::size(expected), prefs::kAllKeys.size());
  for (std::size_t i = 0; i < prefs::kAllKeys.size(); ++i) {
    EXPECT_EQ(prefs::kAllKeys[i].name, expected[i].name);
    EXPECT_EQ(prefs::kAllKeys[i].type, expected[i].type) << expected[i].name;
    EXPECT_EQ(prefs::kAllKeys[i].firstRunValue, expected[i].firstRun) << expected[i].name;
  }

  KeyValueStore store(dir);
  Services services;
  services.store = &store;
  // Before the first run every key read here gives zero, even those that get another value later,
  // such as Sensitivity with 4.9.
  EXPECT_EQ(prefs::get(services, prefs::kFirstTimeInGame), 0);
  EXPECT_EQ(prefs::get(services, prefs::kSensitivity), 0.0f);
  EXPECT_EQ(prefs::get(services, prefs::kVolume), 0.0f);
  EXPECT_EQ(prefs::get(services, prefs::kMusicVolume), 0.0f);
  EXPECT_EQ(prefs::get(services, prefs::kLanguage), 0);
  EXPECT_EQ(prefs::get(services, prefs::kContrType), 0);
  EXPECT_EQ(prefs::get(services, prefs::kCompletedLevels), 0);
  EXPECT_EQ(prefs::get(services, prefs::kAdsRemoved), 0);
  EXPECT_EQ(prefs::get(services, prefs::kCaptions), 0);

  ASSERT_TRUE(prefs::writeFirstRunDefaults(store));
  for (const prefs::KeyInfo& k : prefs::kAllKeys) {
    EXPECT_EQ(store.hasKey(k.name), k.firstRunValue.has_value()) << k.name;
    if (!k.firstRunValue) continue;
    // The fallback of -1 matches no first-run value in the table, so a key that is missing or
    // unreadable cannot pass by accident.
    const float stored = k.type == prefs::KeyInfo::Type::Int
                             ? static_cast<float>(store.getInt(k.name, -1))
                             : store.getFloat(k.name, -1);
    EXPECT_EQ(stored, *k.firstRunValue) << k.name;
  }

  // A later start keeps what the player changed, and values outlive the run.
  prefs::set(services, prefs::kSensitivity, 12.5f);
  // False reports that nothing was written this time; had the defaults been applied again, the
  // reopened store would give 4.9 and not 12.5.
  EXPECT_FALSE(prefs::writeFirstRunDefaults(store));
  // The second store reads the folder while the first is still open, so the change has to be on
  // disk by now.
  ASSERT_TRUE(store.flush());
  KeyValueStore reopened(dir);
  EXPECT_EQ(prefs::get(reopened, prefs::kSensitivity), 12.5f);
}

TEST_F(PrefsTest, RunWithoutAStoreReadsDefaultsAndDropsWrites) {
  Services none;
  prefs::set(none, prefs::kCompletedLevels, 4);
  // Reading 0 after setting 4 shows that the write was not kept anywhere else.
  EXPECT_EQ(prefs::get(none, prefs::kCompletedLevels), 0);
  EXPECT_EQ(prefs::get(none, prefs::kVolume), 0.0f);
}

}  // namespace
}  // namespace nl
