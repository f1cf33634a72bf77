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
  /// Makes the samples of a deferred clip (interleaved, frames × channels).
  using Renderer = std::function<std::vector<float>()>;
  /// A clip of known length whose samples are made the first time they are
  /// asked for: runs without sound time their sources by it and never pay
  /// for rendering.
  static std::shared_ptr<AudioClip> deferred(std::int64_t frames, int channels, int sampleRate,
                                             Renderer render);

  int channels() const { return channels_; }      ///< 1 (mono) or 2 (stereo).
  int sampleRate() const { return sampleRate_; }  ///< Frames per second (Hz).
  /// Sample frames (one value per channel each).
  std::int64_t frames() const { return frames_; }
  /// False for a deferred clip whose samples nobody has asked for yet.
  bool rendered() const { return !render_; }
  /// Length (s).
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
  /// Renders a deferred clip first.
  const std::vector<float>& samples() const;
  /// Largest absolute sample value, [0, 1].
  float peak() const;
  /// Root mean square over all samples, [0, 1].
  float rms() const;

 private:
  mutable std::vector<float> samples_;
  mutable Renderer render_;  ///< Set until a deferred clip is rendered.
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
