/*
 * Keeps the playback state of one main clip and any number of overlapping one-shots. The source
 * joins the audio system when enabled or first played, and leaves it when disabled or destroyed.
 * advance() moves the playback times on and drops what has ended, and collectVoices() describes
 * what still sounds. A new voice id marks each start or jump, so a back end can tell it from
 * continued playback.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"

namespace nl {

// Fields are bound directly, not through the setters, and some ranges here are wider than theirs.
// That is why advance(), voiceBase() and collectVoices() clamp again.
void AudioSource::describe(TypeBuilder<AudioSource>& b) {
  b.field("clip", &AudioSource::clip_)
      .field("volume", &AudioSource::volume_)
      .range(0, 10)
      .field("pitch", &AudioSource::pitch_)
      .range(0, 10)
      .field("loop", &AudioSource::loop_)
      .field("playOnAwake", &AudioSource::playOnAwake_)
      .field("spatialBlend", &AudioSource::spatialBlend_)
      .range(0, 1)
      .field("minDistance", &AudioSource::minDistance_)
      .range(0, 1e5)
      .field("maxDistance", &AudioSource::maxDistance_)
      .range(0, 1e5)
      .field("rolloff", &AudioSource::rolloff_)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop);
}

AudioSource::~AudioSource() {
  if (system_) system_->remove(*this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // The music player sets its clip every frame; only a change may interrupt.
  if (clip == clip_) return;
  // Swapping the clip stops the main voice only; one-shots keep their own clips and play on.
  clip_ = std::move(clip);
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

// Safe to repeat: an attached source returns at once, so it is not added twice. False means
// disabled or no audio service.
bool AudioSource::attach() {
  if (system_) return true;
  if (!isActiveAndEnabled()) return false;
  system_ = services().audio;
  if (system_) system_->add(*this);
  return system_ != nullptr;
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    log::warn("AudioSource on '{}': cannot play while disabled", gameObject().name());
    return;
  }
  if (!clip_) return;
  // The result is not needed: without a service the source still counts as playing, with voice id
  // 0.
  attach();
  playing_ = true;
  paused_ = false;
  time_ = 0;
  mainVoice_ = system_ ? system_->nextVoiceId() : 0;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    log::warn("AudioSource on '{}': cannot play a one-shot while disabled", gameObject().name());
    return;
  }
  // Without an audio service nothing would ever end the voice.
  if (!attach()) return;
  // The scale has no upper limit here; collectVoices() caps the resulting gain.
  oneShots_.push_back({system_->nextVoiceId(), std::move(clip), 0, std::max(volumeScale, 0.0f)});
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::pause() {
  // Acts on the main clip only, as one-shots ignore the flag.
  if (playing_) paused_ = true;
}

void AudioSource::unPause() {
  paused_ = false;
}

void AudioSource::setTime(float seconds) {
  if (!clip_) return;
  time_ = std::clamp(seconds, 0.0f, clip_->length());
  // A jump is a new voice so that back ends seek instead of drifting.
  if (playing_ && system_) mainVoice_ = system_->nextVoiceId();
}

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::setPitch(float p) {
  pitch_ = std::clamp(p, 0.01f, 3.0f);
}
void AudioSource::setSpatialBlend(float b) {
  spatialBlend_ = std::clamp(b, 0.0f, 1.0f);
}
void AudioSource::setDistances(float minD, float maxD) {
  minDistance_ = std::max(minD, 0.01f);
  // Uses the minimum just set as the floor, so (5, 2) becomes 5 and 5.
  maxDistance_ = std::max(maxD, minDistance_);
}

void AudioSource::onEnable() {
  attach();
  if (playOnAwake_) play();
}

void AudioSource::onDisable() {
  stop();
  if (system_) system_->remove(*this);
  // Lets attach() join again on the next enable, and keeps onDestroy() and the destructor from
  // removing the source twice.
  system_ = nullptr;
}

void AudioSource::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

void AudioSource::advance(float dt) {
  // Time is counted in clip seconds: half a second at pitch 2 moves on by 1.
  const float step = dt * std::clamp(pitch_, 0.01f, 3.0f);
  if (playing_ && !paused_ && clip_) {
    time_ += step;
    const float len = clip_->length();
    if (time_ >= len) {
      // Subtracting whole lengths keeps the overshoot: in a 2 s clip, 2.4 becomes 0.4. A clip of
      // zero length must not get here, as the subtraction would never end.
      if (loop_ && len > 0) {
        while (time_ >= len) time_ -= len;
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // One-shots follow the source's current pitch and move on even while the main clip is paused.
  for (OneShot& o : oneShots_) o.time += step;
  std::erase_if(oneShots_, [](const OneShot& o) { return o.time >= o.clip->length(); });
}

AudioVoice AudioSource::voiceBase() const {
  AudioVoice v;
  v.pitch = std::clamp(pitch_, 0.01f, 3.0f);
  v.spatialBlend = std::clamp(spatialBlend_, 0.0f, 1.0f);
  v.position = transform().position();
  v.minDistance = std::max(minDistance_, 0.01f);
  v.maxDistance = std::max(maxDistance_, v.minDistance);
  v.rolloff = rolloff_;
  return v;
}

void AudioSource::collectVoices(std::vector<AudioVoice>& out) const {
  if (!playing_ && oneShots_.empty()) return;
  // Shared by the voices below. One-shots leave loop and paused at their false defaults.
  const AudioVoice base = voiceBase();
  const float vol = std::clamp(volume_, 0.0f, 1.0f);
  if (playing_ && clip_) {
    AudioVoice v = base;
    v.id = mainVoice_;
    v.clip = clip_;
    v.time = time_;
    v.gain = vol;
    v.loop = loop_;
    v.paused = paused_;
    out.push_back(std::move(v));
  }
  for (const OneShot& o : oneShots_) {
    AudioVoice v = base;
    v.id = o.id;
    v.clip = o.clip;
    v.time = o.time;
    // Volume 0.5 with scale 3 gives 1.5, capped to 1 to keep the voice's gain within its range.
    v.gain = std::min(vol * o.scale, 1.0f);
    out.push_back(std::move(v));
  }
}

}  // namespace nl
