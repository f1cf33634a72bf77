/*
 * Computes how loud a voice is at the listener, and provides the back end that makes no sound but
 * can record what it was given. When recording, render keeps the latest frame and logs each new
 * voice once, with its gain after distance and listener volume.
 */
#include <algorithm>

#include "platform/audio/audio_backend.h"

namespace nl {

float distanceGain(const AudioVoice& v, const Vec3& listener) {
  const float minD = std::max(v.minDistance, 0.01f);
  const float maxD = std::max(v.maxDistance, minD);
  const float d = std::clamp(glm::length(v.position - listener), minD, maxD);
  float att;
  if (v.rolloff == AudioRolloff::Linear) {
    att = maxD > minD ? 1 - (d - minD) / (maxD - minD) : 1;
  } else {
    // With minDistance 1, a voice 4 m away gets 0.25; a blend of 0.5 then lifts that to 0.625.
    att = minD / d;
  }
  const float blend = std::clamp(v.spatialBlend, 0.0f, 1.0f);
  return 1 + (att - 1) * blend;
}

void NullAudioBackend::render(const AudioListenerState& listener,
                              const std::vector<AudioVoice>& voices) {
  ++frames_;
  if (!record_) return;
  listener_ = listener;
  last_ = voices;
  // Voice ids only grow, so a voice above the highest seen is new.
  std::uint64_t highest = highestSeen_;
  for (const AudioVoice& v : voices) {
    // Compared with the mark from earlier frames, not with `highest`, so new ids 8 and 7 in one
    // frame both count.
    if (v.id <= highestSeen_) continue;
    highest = std::max(highest, v.id);
    starts_.push_back({v.clip ? v.clip->assetName() : std::string(),
                       v.gain * distanceGain(v, listener.position) * listener.volume, v.position,
                       v.spatialBlend, v.id});
  }
  highestSeen_ = highest;
}

}  // namespace nl
