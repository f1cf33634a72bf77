#pragma once
// Figures of a sound, for listening with numbers: level per window and
// channel, loudness (ITU-R BS.1770), a coarse spectrum, and where a known
// clip sounds inside a recording. Used by the sound tests and the sound
// report tool; cheap enough for seconds of audio under a sanitizer.

#include <array>

#include "platform/audio/audio_clip.h"

namespace nl {

/// RMS of one channel (all channels when `channel` < 0) over
/// [start, start + length) seconds, clipped to the clip. Linear, [0, 1].
float windowRms(const AudioClip& clip, int channel, double start, double length);

/// 20·log10(linear); -120 for silence.
float toDbfs(float linear);

/// Integrated loudness (LUFS): K-weighted, 400 ms blocks with 75 % overlap,
/// absolute gate -70 LUFS, relative gate -10 LU. A clip shorter than one
/// block is measured as one block. -120 for silence.
float integratedLoudness(const AudioClip& clip);

/// Octave bands centred on 31.5 Hz .. 16 kHz.
inline constexpr std::array<float, 10> kOctaveCentres = {31.5f, 63,   125,  250,  500,
                                                         1000,  2000, 4000, 8000, 16000};

struct Spectrum {
  float centroidHz = 0;               ///< Power-weighted mean frequency (Hz).
  std::array<float, 10> bandShare{};  ///< Share of the power per octave band, sums to ~1.
};

/// Power spectrum of all channels summed (Hann windows of 4096 samples).
Spectrum spectrum(const AudioClip& clip);

struct ClipMatch {
  float score = 0;  ///< Best normalised correlation, [-1, 1]; ~1 = the clip sounds there.
  double at = 0;    ///< Onset of the best match in the recording (s).
};

/// Looks for `clip` (its first `matchLength` seconds from `clipOffset`,
/// wrapping for loops) in `recording`, both mixed to mono, with onsets in
/// [from, to] seconds. Level does not matter; other sounds in the mix lower
/// the score.
ClipMatch findClip(const AudioClip& recording, const AudioClip& clip, double from, double to,
                   double matchLength = 0.1, double clipOffset = 0);

}  // namespace nl
