/*
 * Measures clips in numbers: level, loudness, spectrum, and where one clip occurs inside another.
 * Each public function works on its own and keeps no state between calls. Loudness filters every
 * channel and gates the energy of short blocks, while the spectrum and the clip search first mix
 * down to mono. Silent or empty input gives a floor value or zero instead of a logarithm of zero
 * or a division by it.
 */
#include "platform/audio/sound_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace nl {
namespace {

// Averages the channels of each frame, so equal channels keep their level and opposite ones cancel
// out.
std::vector<float> mono(const AudioClip& c) {
  const auto frames = static_cast<std::size_t>(c.frames());
  const auto ch = static_cast<std::size_t>(c.channels());
  std::vector<float> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    float s = 0;
    for (std::size_t k = 0; k < ch; ++k) s += c.samples()[i * ch + k];
    out[i] = s / static_cast<float>(ch);
  }
  return out;
}

// Second-order filter with coefficients already divided by a0. z1 and z2 carry the past from step
// to step, so samples must come in order and each channel needs its own instance.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages of BS.1770 for any sample rate (the standard
// gives coefficients at 48 kHz only; these are the analogue prototypes).
Biquad highShelf(double fs) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // The tangent makes up for the frequency warping of the bilinear transform, so the corner stays
  // at f0 at any sample rate.
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(double fs) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double a0 = 1.0 + k / q + k * k;
  // The numerator sums to 1 - 2 + 1 = 0, so a constant offset in the signal fades out of the
  // result.
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// In-place radix-2 transform without scaling. The size must be a power of two, since both the
// reordering and the doubling of `len` rely on it.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // `j` is `i` with its bits reversed: for n = 8, 1 pairs with 4 and 3 with 6. Swapping only
    // when i < j keeps a pair from being swapped back.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> w(std::cos(ang), std::sin(ang));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wn(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wn *= w;
      }
    }
  }
}

}  // namespace

// A negative `channel` pools all channels. The window is cut to the clip and the mean covers only
// the samples left, so a window past the end gives 0 and one half outside is not diluted.
float windowRms(const AudioClip& c, int channel, double start, double length) {
  const auto ch = static_cast<std::int64_t>(c.channels());
  const auto from = std::clamp<std::int64_t>(std::llround(start * c.sampleRate()), 0, c.frames());
  const auto to =
      std::clamp<std::int64_t>(std::llround((start + length) * c.sampleRate()), from, c.frames());
  double sum = 0;
  std::int64_t n = 0;
  for (std::int64_t i = from; i < to; ++i)
    for (std::int64_t k = 0; k < ch; ++k) {
      if (channel >= 0 && k != channel) continue;
      const double s = c.samples()[static_cast<std::size_t>(i * ch + k)];
      sum += s * s;
      ++n;
    }
  return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

float toDbfs(float linear) {
  // 1e-6 is exactly -120 dB, so the floor joins the curve without a jump; 0.5 gives about -6.02.
  return linear > 1e-6f ? 20.0f * std::log10(linear) : -120.0f;
}

float integratedLoudness(const AudioClip& c) {
  const auto frames = static_cast<std::size_t>(c.frames());
  const auto ch = static_cast<std::size_t>(c.channels());
  if (frames == 0) return -120;
  // K-weighted square of each sample, summed over channels.
  std::vector<double> power(frames, 0.0);
  for (std::size_t k = 0; k < ch; ++k) {
    // Fresh filters for each channel, so no state leaks from the end of one into the start of the
    // next.
    Biquad shelf = highShelf(c.sampleRate()), pass = highPass(c.sampleRate());
    for (std::size_t i = 0; i < frames; ++i) {
      const double y = pass.step(shelf.step(c.samples()[i * ch + k]));
      power[i] += y * y;
    }
  }
  const auto block = static_cast<std::size_t>(0.4 * c.sampleRate());
  // Blocks of 0.4 s overlap by three quarters: at 48 kHz, 19200 frames every 4800. The minimum of
  // 1 keeps the loop below moving at tiny sample rates.
  const std::size_t hop = std::max<std::size_t>(1, block / 4);
  std::vector<double> blocks;
  // A clip shorter than one block is measured whole, as a single block.
  if (frames < block) {
    double s = 0;
    for (double p : power) s += p;
    blocks.push_back(s / static_cast<double>(frames));
  } else {
    for (std::size_t at = 0; at + block <= frames; at += hop) {
      double s = 0;
      for (std::size_t i = at; i < at + block; ++i) s += power[i];
      blocks.push_back(s / static_cast<double>(block));
    }
  }
  auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
  auto gatedMean = [&](double gate) {
    double s = 0;
    int n = 0;
    for (double b : blocks)
      if (b > 0 && lufs(b) > gate) {
        s += b;
        ++n;
      }
    return n ? s / n : 0.0;
  };
  // Two passes: the first drops blocks at or below -70, the second those 10 or more below the mean
  // of the rest. Blocks at -20 and -50 average about -23, so the gate is -33 and the result -20.
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return -120;
  const double relative = gatedMean(lufs(absolute) - 10.0);
  return relative > 0 ? static_cast<float>(lufs(relative)) : -120.0f;
}

Spectrum spectrum(const AudioClip& c) {
  constexpr std::size_t kSize = 4096;
  const std::vector<float> m = mono(c);
  std::vector<double> power(kSize / 2, 0.0);
  std::vector<std::complex<double>> buf(kSize);
  // Windows overlap by half and their powers add up. The minimum of 1 gives an empty clip one
  // all-zero pass, which ends at the `total` check.
  for (std::size_t at = 0; at < std::max<std::size_t>(m.size(), 1); at += kSize / 2) {
    for (std::size_t i = 0; i < kSize; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kSize - 1));
      buf[i] = at + i < m.size() ? m[at + i] * w : 0.0;
    }
    fft(buf);
    for (std::size_t i = 0; i < kSize / 2; ++i) power[i] += std::norm(buf[i]);
    if (at + kSize >= m.size()) break;
  }
  Spectrum s;
  double total = 0, weighted = 0;
  // Bin 0 is left out, so a constant offset affects neither the centroid nor the shares.
  for (std::size_t i = 1; i < kSize / 2; ++i) {
    const double f = static_cast<double>(i) * c.sampleRate() / kSize;
    total += power[i];
    weighted += power[i] * f;
    for (std::size_t b = 0; b < kOctaveCentres.size(); ++b) {
      const double centre = kOctaveCentres[b];
      // A band runs half an octave each way, so 1000 Hz takes about 707 to 1414. The upper edge is
      // excluded, so a bin on the border of two adjoining octaves counts once.
      if (f >= centre / std::numbers::sqrt2 && f < centre * std::numbers::sqrt2)
        s.bandShare[b] += static_cast<float>(power[i]);
    }
  }
  if (total <= 0) return s;
  s.centroidHz = static_cast<float>(weighted / total);
  // Divided by the power of all bins, including those outside every band, so the shares may add up
  // to less than 1.
  for (float& b : s.bandShare) b = static_cast<float>(b / total);
  return s;
}

// Slides a piece of the clip along the recording and scores each position by normalised
// correlation, so a copy at half volume still scores about 1. Samples are compared one to one
// without resampling, so both clips need the same rate. The work grows with piece length times
// positions searched, which makes a narrow from-to range worthwhile.
ClipMatch findClip(const AudioClip& recording, const AudioClip& clip, double from, double to,
                   double matchLength, double clipOffset) {
  const std::vector<float> r = mono(recording), c = mono(clip);
  ClipMatch best{-1, from};
  if (c.empty() || r.empty()) return {0, from};
  const double rate = recording.sampleRate();
  const auto n = static_cast<std::size_t>(std::min<double>(
      std::max(1.0, matchLength * clip.sampleRate()), static_cast<double>(c.size())));
  const auto offset = static_cast<std::size_t>(std::llround(clipOffset * clip.sampleRate()));
  std::vector<double> piece(n);
  double pieceEnergy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Wraps past the end of the clip, so a looping clip can be matched across its seam.
    piece[i] = c[(offset + i) % c.size()];
    pieceEnergy += piece[i] * piece[i];
  }
  const auto first = static_cast<std::int64_t>(std::max(0.0, from * rate));
  // The last position still leaves room for the whole piece. If the recording is shorter than the
  // piece this is negative, the loop does not run, and the result is score 0 at `from`.
  const auto last = std::min(static_cast<std::int64_t>(to * rate),
                             static_cast<std::int64_t>(r.size()) - static_cast<std::int64_t>(n));
  for (std::int64_t lag = first; lag <= last; ++lag) {
    double dot = 0, energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double s = r[static_cast<std::size_t>(lag) + i];
      dot += s * piece[i];
      energy += s * s;
    }
    const double denom = std::sqrt(energy * pieceEnergy);
    const float score = denom > 0 ? static_cast<float>(dot / denom) : 0.0f;
    // Strictly greater, so the earliest of equal matches wins.
    if (score > best.score) best = {score, static_cast<double>(lag) / rate};
  }
  // Negative scores, as from an inverted copy, are reported as no match.
  if (best.score < 0) best.score = 0;
  return best;
}

}  // namespace nl
