// Rendering of recipes: each event is generated, filtered and shaped on its
// own (so hits do not share filter state), then mixed into the clip.

#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace nl {
namespace {

// Turns a SynthRecipe into samples by adding event after event to one float buffer. For each event
// synthesize() builds a new NoiseSource and a new chain of FilterStage objects, then takes each
// sample through source, filters, drive, envelope and pan, in that order. Sums may pass 1 while
// mixing, because the buffer is scaled and clamped only after the last event. The frame count is
// settled before any rendering, since it decides where tails are cut or wrapped.
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

/// Envelope level at `t` seconds into an event of `length` seconds.
float envelopeAt(const SynthEnvelope& e, float t, float length) {
  float level = 1;
  if (e.attack > 0 && t < e.attack) level = t / e.attack;
  switch (e.kind) {
    case SynthEnvelope::Kind::None:
      break;
    case SynthEnvelope::Kind::Adsr: {
      const float d = t - e.attack;
      if (d >= 0) {
        // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 gives d = 0.1 and a level of 1 - 0.5
        // * 0.5 = 0.75. A decay of 0 goes straight to `sustain` and avoids the division.
        level = e.decay > 0 && d < e.decay ? 1 - (1 - e.sustain) * (d / e.decay) : e.sustain;
      }
      break;
    }
    case SynthEnvelope::Kind::Exponential:
      // Divides by `decay`, so it must be above 0; readEnvelope() refuses anything else for this
      // kind.
      if (t >= e.attack) level = std::exp(-(t - e.attack) / e.decay);
      break;
  }
  if (e.release > 0) {
    const float toEnd = length - t;
    // Multiplies the level reached so far, so a release that begins during attack or decay does
    // not jump. With length 1 and release 0.2, t = 0.9 halves the level.
    if (toEnd < e.release) level *= std::max(0.0f, toEnd / e.release);
  }
  return level;
}

/// One filter stage: one-pole (exact) or an RBJ biquad, retuned per sample
/// only when the cutoff sweeps.
class FilterStage {
 public:
  FilterStage(const SynthFilter& f, float rate, float pitchScale)
      : f_(f), rate_(rate), scale_(pitchScale) {
    tune(f.cutoff * scale_);
  }

  float process(float x, float progress) {
    // The sweep is linear in Hz: 1000 to 3000 is at 2000 halfway through. tune() replaces
    // coefficients only, so the filter's history carries on across the change.
    if (f_.cutoffEnd > 0) tune((f_.cutoff + (f_.cutoffEnd - f_.cutoff) * progress) * scale_);
    if (f_.poles == 1) {
      switch (f_.type) {
        case FilterType::LowPass:
          return lp_ += a_ * (x - lp_);
        case FilterType::HighPass:
          lp_ += a_ * (x - lp_);
          return x - lp_;
        case FilterType::BandPass:
          // High-pass below the centre, low-pass above it.
          lp_ += a_ * (x - lp_);
          hp_ += a_ * ((x - lp_) - hp_);
          // At the cutoff each of the two passes lets through about 0.707, together about 0.5;
          // doubling brings the centre back to about 1.
          return hp_ * 2;
      }
    }
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  void tune(float fc) {
    // Keeps the corner below half the sample rate even after pitch scaling; at 44100 Hz the
    // ceiling is 19845 Hz.
    fc = std::clamp(fc, 10.0f, rate_ * 0.45f);
    if (f_.poles == 1) {
      a_ = 1 - std::exp(-kTwoPi * fc / rate_);
      return;
    }
    const float w = kTwoPi * fc / rate_;
    const float cw = std::cos(w), alpha = std::sin(w) / (2 * f_.q);
    const float a0 = 1 + alpha;
    switch (f_.type) {
      case FilterType::LowPass:
        b0_ = (1 - cw) / 2, b1_ = 1 - cw, b2_ = (1 - cw) / 2;
        break;
      case FilterType::HighPass:
        b0_ = (1 + cw) / 2, b1_ = -(1 + cw), b2_ = (1 + cw) / 2;
        break;
      case FilterType::BandPass:
        b0_ = alpha, b1_ = 0, b2_ = -alpha;
        break;
    }
    // Dividing by a0 here lets process() leave that term out of its sum.
    b0_ /= a0, b1_ /= a0, b2_ /= a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
  }

  SynthFilter f_;
  float rate_, scale_;
  float a_ = 0, lp_ = 0, hp_ = 0;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class NoiseSource {
 public:
  NoiseSource(NoiseColor c, std::uint32_t seed) : color_(c), rng_(seed) {}
  float next() {
    const float w = dist_(rng_);
    switch (color_) {
      case NoiseColor::White:
        return w;
      case NoiseColor::Pink:
        // Paul Kellet's economical pink filter.
        b0_ = 0.99765f * b0_ + w * 0.0990460f;
        b1_ = 0.96300f * b1_ + w * 0.2965164f;
        b2_ = 0.57000f * b2_ + w * 1.0526913f;
        return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
      case NoiseColor::Brown:
        // Leaky integration keeps the walk from drifting off.
        b0_ = (b0_ + 0.02f * w) / 1.02f;
        return b0_ * 3.5f;
    }
    return w;
  }

 private:
  NoiseColor color_;
  std::mt19937 rng_;
  std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
  float b0_ = 0, b1_ = 0, b2_ = 0;
};

// Expects `phase` in [0, 1), one full cycle. The triangle runs from -1 at 0 to 1 at 0.5 and back;
// `duty` matters to the square wave alone.
float waveAt(Wave w, float phase, float duty) {
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square:
      return phase < duty ? 1.0f : -1.0f;
    case Wave::Saw:
      return 2 * phase - 1;
    case Wave::Triangle:
      return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
  }
  return 0;
}

}  // namespace

namespace {

// Frames the recipe asks for; 0 for an empty one (synthesize still makes one).
std::int64_t recipeFrames(const SynthRecipe& recipe) {
  float length = recipe.length;
  // A set length wins even when events run past it; otherwise the end of the latest event counts.
  if (length <= 0)
    for (const SynthLayer& l : recipe.layers)
      for (const SynthEvent& e : l.events) length = std::max(length, e.start + e.duration);
  return static_cast<std::int64_t>(std::ceil(length * static_cast<float>(recipe.sampleRate)));
}

}  // namespace

std::int64_t synthFrames(const SynthRecipe& recipe) {
  return std::max<std::int64_t>(recipeFrames(recipe), 1);
}

std::shared_ptr<AudioClip> synthesize(const SynthRecipe& recipe) {
  const auto rate = static_cast<float>(recipe.sampleRate);
  const std::int64_t frames = recipeFrames(recipe);
  const int ch = recipe.channels;
  std::vector<float> out(static_cast<std::size_t>(synthFrames(recipe) * ch), 0.0f);

  std::uint32_t noiseSeed = 0x9E3779B9u;
  for (const SynthLayer& l : recipe.layers) {
    // Equal-power pan; a mono recipe ignores it.
    const float angle = (l.pan + 1) * std::numbers::pi_v<float> / 4;
    // Pan 0 gives both channels a gain of 1; pan 1 gives left 0 and right about 1.414. The array
    // has two entries, so `channels` must not exceed 2.
    const float gains[2] = {ch == 2 ? std::cos(angle) * std::numbers::sqrt2_v<float> : 1.0f,
                            std::sin(angle) * std::numbers::sqrt2_v<float>};
    // Makes an input of 1 come out as 1 again. With drive 2, an input of 0.5 becomes tanh(1) /
    // tanh(2), about 0.79.
    const float driveNorm = l.drive > 0 ? 1 / std::tanh(l.drive) : 1;
    for (const SynthEvent& e : l.events) {
      // Steps once per event, tones included, so each noise event gets its own seed, and inserting
      // an event changes the noise of those after it.
      noiseSeed = noiseSeed * 1664525u + 1013904223u;
      NoiseSource noise(l.color, noiseSeed);
      std::vector<FilterStage> filters;
      for (const SynthFilter& f : l.filters) filters.emplace_back(f, rate, e.pitchScale);
      const auto first = static_cast<std::int64_t>(std::lround(e.start * rate));
      const auto n = static_cast<std::int64_t>(std::ceil(e.duration * rate));
      float phase = 0;
      for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t at = first + i;
        if (at >= frames) {
          if (!recipe.wrap) break;
          // The modulo also folds tails longer than the whole clip. It needs `frames` above 0,
          // which readRecipe() ensures by refusing `wrap` without a length.
          at %= frames;
        }
        const float t = static_cast<float>(i) / rate;
        const float progress = static_cast<float>(i) / static_cast<float>(n);
        float v;
        if (l.source == SynthLayer::Source::Noise) {
          v = noise.next();
        } else {
          float f = e.frequency;
          if (e.glideTo > 0)
            f = l.glideExp ? e.frequency * std::pow(e.glideTo / e.frequency, progress)
                           : e.frequency + (e.glideTo - e.frequency) * progress;
          v = waveAt(l.wave, phase, l.duty);
          // Adding up the phase keeps the wave continuous while the frequency glides. floor() also
          // handles steps of more than one cycle, such as 30000 Hz at a rate of 8000.
          phase += f / rate;
          phase -= std::floor(phase);
        }
        for (FilterStage& s : filters) v = s.process(v, progress);
        if (l.drive > 0) v = std::tanh(v * l.drive) * driveNorm;
        v *= envelopeAt(l.envelope, t, e.duration) * e.gain * l.gain;
        for (int c = 0; c < ch; ++c) out[static_cast<std::size_t>(at * ch + c)] += v * gains[c];
      }
    }
  }

  float scale = recipe.gain;
  if (recipe.normalize > 0) {
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // Replaces the master gain rather than adding to it: a peak of 0.5 with normalize 0.9 gives
    // 1.8. A silent mix has no peak to divide by and keeps `gain`.
    if (peak > 0) scale = recipe.normalize / peak;
  }
  for (float& s : out) s = std::clamp(s * scale, -1.0f, 1.0f);
  return std::make_shared<AudioClip>(std::move(out), ch, recipe.sampleRate);
}

}  // namespace nl
