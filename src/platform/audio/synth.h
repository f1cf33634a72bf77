#pragma once
// Sound synthesis from recipes: layers of noise or tones, shaped by
// envelopes and filters, placed once, on a step pattern, as a note line, and
// repeated with seeded random variation. Recipes live in content/audio/ as
// TOML, so the game's sounds and music need no binary media.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace nl {

enum class NoiseColor { White, Pink, Brown };
enum class Wave { Sine, Square, Saw, Triangle };
enum class FilterType { LowPass, HighPass, BandPass };

struct SynthEnvelope {
  enum class Kind { None, Adsr, Exponential };
  Kind kind = Kind::None;
  float attack = 0;  ///< Rise to full level (s). [Limit: >= 0]
  float decay = 0;   ///< ADSR: fall to `sustain` (s); exponential: time constant (s). [Limit: >= 0]
  float sustain = 1;  ///< Held level, [0, 1].
  float release = 0;  ///< Fall to silence at the end of the event (s). [Limit: >= 0]
};

struct SynthFilter {
  FilterType type = FilterType::LowPass;
  float cutoff = 1000;  ///< Corner or centre frequency at the event start (Hz). [Limit: > 0]
  float cutoffEnd = 0;  ///< Frequency at the event end (Hz); 0 keeps `cutoff`.
  int poles = 1;        ///< 1 (gentle, 6 dB/octave) or 2 (resonant, 12 dB/octave).
  float q = 0.707f;     ///< Resonance of two-pole filters. [Limit: > 0]
};

/// One sounding event of a layer (a hit, a note, a repeat).
struct SynthEvent {
  float start = 0;       ///< (s) from the clip start.
  float duration = 0;    ///< (s)
  float frequency = 0;   ///< Tone frequency at the event start (Hz); noise ignores it.
  float glideTo = 0;     ///< Frequency at the event end (Hz); 0 = no glide.
  float gain = 1;        ///< Linear factor.
  float pitchScale = 1;  ///< Random variation; also scales the filters (noise "pitch").
};

struct SynthLayer {
  enum class Source { Noise, Tone };
  Source source = Source::Tone;
  NoiseColor color = NoiseColor::White;
  Wave wave = Wave::Sine;
  float duty = 0.5f;     ///< Square wave high fraction, (0, 1).
  bool glideExp = true;  ///< Pitch glides exponentially (even in musical terms).
  float gain = 1;        ///< Linear factor. [Limit: >= 0]
  float pan = 0;         ///< -1 left .. 1 right (stereo recipes only).
  float drive = 0;       ///< Soft saturation amount; 0 = clean. [Limit: >= 0]
  SynthEnvelope envelope;
  std::vector<SynthFilter> filters;
  std::vector<SynthEvent> events;  ///< Expanded from once/pattern/notes and repeats.
};

struct SynthRecipe {
  int sampleRate = 44100;  ///< (Hz) [Limit: 8000 .. 96000]
  int channels = 1;        ///< 1 or 2.
  float length = 0;        ///< (s); 0 = until the last event ends.
  float gain = 1;          ///< Master linear factor.
  float normalize = 0;     ///< Scale the result to this peak, (0, 1]; 0 = leave as mixed.
  bool wrap = false;       ///< Tails past the end wrap to the start (seamless loops).
  std::vector<SynthLayer> layers;
  std::string file;  ///< Where the recipe came from, for messages.
};

/// A parsed recipe, or "file:line:column: what is wrong".
struct SynthRecipeResult {
  std::unique_ptr<SynthRecipe> recipe;
  std::string error;
};

/// Parses TOML text; `file` names the source in messages.
[[nodiscard]] SynthRecipeResult parseSynthRecipe(std::string_view text, std::string_view file);
[[nodiscard]] SynthRecipeResult loadSynthRecipe(const std::string& path);

/// Renders a recipe into a clip. Deterministic for a given recipe.
std::shared_ptr<AudioClip> synthesize(const SynthRecipe& recipe);
/// Sample frames synthesize() makes of a recipe, without rendering it.
std::int64_t synthFrames(const SynthRecipe& recipe);
/// Raised whenever synthesize() would render any recipe differently, so
/// clips cached on disk by an older build are made again.
inline constexpr int kSynthVersion = 1;

/// Frequency of a note name such as "A4", "C#3" or "Eb5" (Hz); 0 when it is not one.
float noteFrequency(std::string_view name);

}  // namespace nl
