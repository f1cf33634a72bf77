/*
 * Checks the path from recipe text through parseSynthRecipe and synthesize to finished samples,
 * then the recipes in the content folder through the asset loader. Synthesis is judged by
 * measurable properties such as frame count, RMS level in a time window and equality of two
 * renderings. Parser tests compare the start of the error message, including its position in the
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/audio_assets.h"
#include "platform/audio/synth.h"

namespace nl {
namespace {

// The environment variable takes priority; without it the path compiled into the test is used.
std::string contentDir() {
  const char* d = std::getenv("NL_CONTENT_DIR");
  return d ? d : NL_SOURCE_CONTENT_DIR;
}

// A recipe that doesn't parse records a failure with the parser's message and gives null.
std::shared_ptr<AudioClip> render(std::string_view text) {
  SynthRecipeResult r = parseSynthRecipe(text, "test.toml");
  EXPECT_TRUE(r.recipe) << r.error;
  return r.recipe ? synthesize(*r.recipe) : nullptr;
}

/// RMS of the clip's samples in [from, to) seconds.
float rmsBetween(const AudioClip& c, float from, float to) {
  // Positions come from the sample rate alone, so the clip must be mono. The window must lie
  // within the clip and hold at least one sample, or the division by b - a fails.
  const auto a = static_cast<std::size_t>(from * static_cast<float>(c.sampleRate()));
  const auto b = static_cast<std::size_t>(to * static_cast<float>(c.sampleRate()));
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += c.samples()[i] * c.samples()[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

TEST(Synth, RecipeGivesNonSilentAudioOfTheStatedLength) {
  auto clip = render(R"(
sampleRate = 8000
length = 0.5
[[layers]]
source = "tone"
freq = 220
envelope = { attack = 0.01, decay = 0.1, sustain = 0.5, release = 0.1 }
)");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 4000);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  // Attack and decay are over at 0.11 s, so the window sees the steady part. A sine held at level
  // 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
  EXPECT_GT(rmsBetween(*clip, 0.2f, 0.3f), 0.3f) << "sustain at half level";
  EXPECT_LT(std::abs(clip->samples().back()), 0.01f) << "release ends in silence";
}

TEST(Synth, BarsAndBpmFixTheLoopLengthAndTailsWrapToTheStart) {
  // A beat lasts 0.5 s, so after three rests the A4 starts at 1.5 s. Legato 2 doubles it to 1 s,
  // which runs to 2.5 s in a 2 s loop, and the last 0.5 s lands at the start. From 0.5 s to 1.5 s
  // nothing sounds, which the silent window checks.
  auto clip = render(R"(
sampleRate = 8000
bpm = 120
bars = 1
wrap = true
[[layers]]
source = "tone"
notes = ". . . A4"
beats = 1
legato = 2
)");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 16000) << "one 4/4 bar at 120 bpm is 2 s";
  EXPECT_GT(rmsBetween(*clip, 0.0f, 0.4f), 0.5f) << "the last note's tail continues at the start";
  EXPECT_LT(rmsBetween(*clip, 0.6f, 1.4f), 1e-6f);
}

TEST(Synth, LowPassKeepsLowTonesAndCutsHighOnes) {
  auto level = [](int freq) {
    auto clip = render("sampleRate = 22050\nlength = 0.3\n[[layers]]\nsource = \"tone\"\nfreq = " +
                       std::to_string(freq) +
                       "\nfilter = { type = \"lowpass\", cutoff = 500, poles = 2 }\n");
    // The first 0.1 s is left out so that the filter's start-up doesn't count.
    return rmsBetween(*clip, 0.1f, 0.3f);
  };
  EXPECT_GT(level(100), 0.6f);
  // 5000 Hz is ten times the cutoff, where two poles leave roughly a hundredth: 0.707 for a full
  // sine becomes about 0.007.
  EXPECT_LT(level(5000), 0.02f);
}

TEST(Synth, SeededVariationIsRepeatableAndTheSeedMatters) {
  const std::string base =
      "sampleRate = 8000\nlength = 1\n[[layers]]\nsource = \"noise\"\nlength = 0.05\n"
      "repeat = { count = 6, interval = 0.15, jitterTime = 0.05, jitterGain = 0.5 }\n";
  // a and b are rendered separately from identical text, and c differs from them in the seed
  // alone, so any difference in c comes from the random variation.
  auto a = render("seed = 3\n" + base), b = render("seed = 3\n" + base);
  auto c = render("seed = 4\n" + base);
  EXPECT_EQ(a->samples(), b->samples());
  EXPECT_NE(a->samples(), c->samples());
}

TEST(Synth, BadRecipesNameFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Line and column count from 1 and the column points at the value, not the key: in the wave row
  // the opening quote is the 8th character. A recipe without layers has no place to point at, so
  // its message has the file name alone.
  const Case cases[] = {
      {"length = 1\n[[layers]]\nsource = \"tone\"\nwave = \"sinus\"\nfreq = 1\n",
       "test.toml:4:8: 'wave' = \"sinus\" is not one of sine, square, saw, triangle"},
      {"length = 1\n[[layers]]\nsource = \"noise\"\ncolour = \"pink\"\n",
       "test.toml:4:10: unknown key 'colour'"},
      {"length = 1\n[[layers]]\nsource = \"noise\"\ngain = -2\n",
       "test.toml:4:8: 'gain' = -2 is outside [0, 16]"},
      {"length = 1\n[[layers]]\nsource = \"noise\"\nlength = = 2\n", "test.toml:4:10:"},
      {"length = 1\n[[layers]]\nsource = \"tone\"\nnotes = \"C4 H4\"\n",
       "test.toml:4:9: 'H4' is not a note"},
      {"length = 1\n", "test.toml: no [[layers]]"},
      {"length = 1\n[[layers]]\nsource = \"noise\"\nfilter = { type = \"lowpass\" }\n",
       "test.toml:4:10: a filter needs 'cutoff'"},
  };
  for (const Case& c : cases) {
    SynthRecipeResult r = parseSynthRecipe(c.text, "test.toml");
    EXPECT_FALSE(r.recipe) << c.text;
    // rfind with position 0 matches at the very start only, so a row may give just the beginning
    // of the message, as the one with the doubled equals sign does.
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << "got: " << r.error;
  }
}

TEST(Synth, NoteNames) {
  EXPECT_FLOAT_EQ(noteFrequency("A4"), 440.0f);
  EXPECT_NEAR(noteFrequency("C4"), 261.626f, 0.01f);
  EXPECT_NEAR(noteFrequency("F#3"), 184.997f, 0.01f);
  // Equal temperament makes B flat and A sharp the same pitch.
  EXPECT_FLOAT_EQ(noteFrequency("Bb2"), noteFrequency("A#2"));
  // 0 is the answer for text that isn't a note. Letters must be upper case, and an octave of one
  // digit must follow.
  for (const char* bad : {"", "A", "H4", "A10", "a4", "C#"})
    EXPECT_EQ(noteFrequency(bad), 0) << bad;
}

TEST(AudioAssets, EveryShippedRecipeLoadsAndSounds) {
  AssetLibrary lib;
  registerAudioAssets(lib, contentDir());
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(contentDir() + "/audio")) {
    if (e.path().extension() != ".toml") continue;
    ++count;
    const std::string name = e.path().stem().string();
    AssetResult r = lib.load("audio", name);
    ASSERT_TRUE(r.asset) << r.error;
    auto* clip = dynamic_cast<AudioClip*>(r.asset.get());
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->peak(), 0.5f) << name;
    EXPECT_GT(clip->rms(), 0.01f) << name;
    EXPECT_GT(clip->length(), 0.04f) << name;
  }
  // Without a lower limit, an empty folder would pass the loop above unnoticed.
  EXPECT_GE(count, 17);
  for (const char* needed :
       {"footstep1", "footstep2", "footstep3", "footstep4", "door_open", "door_close", "unlock",
        "glass_break", "throw", "eat", "jump", "land", "caught", "enemy_footstep", "button_click",
        "music_calm", "music_chase"})
    EXPECT_TRUE(lib.load("audio", needed).asset) << needed;

  auto music = std::dynamic_pointer_cast<AudioClip>(lib.load("audio", "music_chase").asset);
  // 16 beats of 60/140 s come to about 6.857 s.
  EXPECT_NEAR(music->length(), 4 * 4 * 60.0f / 140, 1e-4f) << "four bars at 140 bpm";
}

TEST(AudioAssets, NamesStayInsideTheAudioFolderAndMissingOnesSayWhere) {
  // A parent path, an absolute path and an empty name are turned down for their form, as the
  // message shows, not because a file is missing.
  for (const char* bad : {"../config/x", "/etc/passwd", ""}) {
    AssetResult r = loadAudioAsset(contentDir(), bad);
    EXPECT_FALSE(r.asset) << bad;
    EXPECT_NE(r.error.find("plain name"), std::string::npos) << r.error;
  }
  AssetResult r = loadAudioAsset(contentDir(), "no_such_sound");
  EXPECT_NE(r.error.find("no_such_sound.toml"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace nl
