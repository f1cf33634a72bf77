#pragma once
// A sound: interleaved PCM samples in memory, loaded from a WAV file or
// synthesised from a recipe. Immutable once made; sources share it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"

namespace nl {

class AudioClip : public Asset {
 public:
  static constexpr std::string_view kAssetKind = "audio";

  /// `samples` interleaved by channel, each in [-1, 1].
  AudioClip(std::vector<float> samples, int channels, int sampleRate);
  /// A clip of known length whose samples were never made: runs without
  /// sound still time their sources by it.
  static std::shared_ptr<AudioClip> unrendered(std::int64_t frames, int channels, int sampleRate);

  int channels() const { return channels_; }      ///< 1 (mono) or 2 (stereo).
  int sampleRate() const { return sampleRate_; }  ///< Frames per second (Hz).
  /// Sample frames (one value per channel each).
  std::int64_t frames() const { return frames_; }
  /// False for an unrendered clip, whose samples() are empty.
  bool rendered() const { return frames_ == 0 || !samples_.empty(); }
  /// Length (s).
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
  const std::vector<float>& samples() const { return samples_; }
  /// Largest absolute sample value, [0, 1].
  float peak() const;
  /// Root mean square over all samples, [0, 1].
  float rms() const;

 private:
  std::vector<float> samples_;
  int channels_;
  int sampleRate_;
  std::int64_t frames_ = 0;
};

/// A clip or a message saying what is wrong with the input.
struct AudioClipResult {
  std::shared_ptr<AudioClip> clip;
  std::string error;
};

/// Reads a RIFF WAV file: PCM 8, 16, 24 or 32 bit, or 32-bit float; mono or stereo.
[[nodiscard]] AudioClipResult loadWav(const std::string& path);
/// Reads WAV data from memory; `where` names the source in messages.
[[nodiscard]] AudioClipResult decodeWav(const std::vector<std::uint8_t>& bytes,
                                        std::string_view where);
/// Writes 16-bit PCM (for listening to synthesised clips). Returns false on an I/O error.
[[nodiscard]] bool saveWav(const AudioClip& clip, const std::string& path);

}  // namespace nl
