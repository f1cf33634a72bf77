/*
 * Checks that loadAudioAsset keeps rendered clips on disk and knows when a stored one can't be
 * used. Each test writes a recipe into its own content folder, loads it with a cache folder beside
 * it, then changes the recipe, the cached file or the render flag and loads again. Unchanged text
 * must reuse the file, while changed text or a damaged file must lead to a new rendering.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_assets.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/synth.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

struct ClipCacheTest : ::testing::Test {
  fs::path content, cache;
  void SetUp() override {
    // The test's name is part of the path, so tests running in parallel processes don't share a
    // cache.
    const fs::path root =
        fs::temp_directory_path() /
        ("nl_clip_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an interrupted run would make the first load a cached one.
    fs::remove_all(root);
    content = root / "content";
    cache = root / "cache";
    // The cache folder is not created here, because one test checks that it stays absent until
    // something is rendered.
    fs::create_directories(content / "audio");
    recipe(beep(0.5));
  }
  void TearDown() override { fs::remove_all(content.parent_path()); }
  static std::string beep(double seconds) {
    return "length = " + std::to_string(seconds) +
           "\nnormalize = 0.8\n[[layers]]\nsource = \"tone\"\nfreq = 440\nlength = " +
           std::to_string(seconds) + "\n";
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load reads it.
  void recipe(const std::string& text) { std::ofstream(content / "audio" / "beep.toml") << text; }
  std::shared_ptr<AudioClip> load(bool render = true) {
    AssetResult r = loadAudioAsset(content.string(), "beep", {cache.string(), render});
    EXPECT_TRUE(r.asset) << r.error;
    return std::dynamic_pointer_cast<AudioClip>(r.asset);
  }
};

TEST_F(ClipCacheTest, SecondLoadComesFromDiskAndAChangedRecipeIsMadeAgain) {
  auto first = load();
  ASSERT_TRUE(first && first->rendered());
  const fs::path file = ClipCache(cache).pathOf("beep");
  ASSERT_TRUE(fs::exists(file));
  const auto written = fs::last_write_time(file);

  auto second = load();
  ASSERT_EQ(second->frames(), first->frames());
  EXPECT_EQ(second->sampleRate(), first->sampleRate());
  float worst = 0;
  for (std::size_t i = 0; i < first->samples().size(); ++i)
    worst = std::max(worst, std::abs(first->samples()[i] - second->samples()[i]));
  // One step of a 16-bit sample is 1/32767, about 0.00003, so the cached copy may differ by
  // rounding but no more.
  EXPECT_LE(worst, 1.0f / 32767) << "16-bit samples, as played";
  EXPECT_EQ(fs::last_write_time(file), written) << "a warm cache is not rewritten";

  // The file stored for the 0.5 s recipe is still there under the same asset name. Half the frames
  // shows that it was not used.
  recipe(beep(0.25));
  EXPECT_EQ(load()->frames(), first->frames() / 2) << "keyed by the recipe's text";
}

TEST_F(ClipCacheTest, DamagedFilesAreMadeAgainAndBrokenRecipesStillFail) {
  auto good = load();
  const fs::path file = ClipCache(cache).pathOf("beep");
  for (const std::string& damage : {std::string("garbage"), std::string()}) {
    if (damage.empty())
      fs::resize_file(file, fs::file_size(file) / 2);  // cut short
    else
      std::ofstream(file, std::ios::binary | std::ios::trunc) << damage;
    auto again = load();
    EXPECT_EQ(again->frames(), good->frames()) << damage;
    // A frame count alone could also come from a clip of zeros. The recipe normalizes to 0.8, so a
    // real rendering peaks well above 0.5.
    EXPECT_GT(again->peak(), 0.5f) << damage;
  }
  // The cache holds a clip from the earlier, valid recipe; it must not hide the error in the new
  // text.
  recipe("length = \"long\"\n");
  AssetResult r = loadAudioAsset(content.string(), "beep", {cache.string(), true});
  EXPECT_FALSE(r.asset);
  EXPECT_NE(r.error.find("beep.toml"), std::string::npos) << r.error;
}

TEST_F(ClipCacheTest, WithoutSoundAClipHasItsLengthAndIsRenderedOnlyWhenAskedFor) {
  auto deferred = load(false);
  EXPECT_FALSE(deferred->rendered());
  EXPECT_FLOAT_EQ(deferred->length(), 0.5f);
  EXPECT_FALSE(fs::exists(cache)) << "nothing rendered, nothing cached";
  auto rendered = load();
  EXPECT_EQ(deferred->frames(), rendered->frames());
  // Asking the deferred clip for its samples is what fills them in; its length and frame count
  // were known before.
  ASSERT_EQ(deferred->samples().size(), rendered->samples().size());
  float worst = 0;
  for (std::size_t i = 0; i < rendered->samples().size(); ++i)
    worst = std::max(worst, std::abs(deferred->samples()[i] - rendered->samples()[i]));
  EXPECT_LE(worst, 1.0f / 32767) << "from the cache the rendered load made";
  EXPECT_TRUE(deferred->rendered());
}

}  // namespace
}  // namespace nl
