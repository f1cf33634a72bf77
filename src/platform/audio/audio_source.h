#pragma once
// A sound emitter on a scene object: one main clip (play, pause, stop, loop)
// plus any number of overlapping one-shots. Its state advances inside the
// engine (AudioSystem), so code and tests can ask whether it plays.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class AudioSystem;

class AudioSource : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";
  static void describe(TypeBuilder<AudioSource>& b);

  AudioSource() = default;
  ~AudioSource() override;

  /// Setting the clip it already has changes nothing (playback goes on);
  /// setting another clip stops the main playback.
  void setClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  /// Starts the main clip from its beginning (restarts if playing).
  void play();
  /// Plays `clip` once, on top of anything else playing; `volumeScale` multiplies the volume.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  /// Stops the main clip and every one-shot.
  void stop();
  /// Holds the main clip where it is; unPause or play goes on.
  void pause();
  void unPause();

  /// The main clip is playing (not paused, not ended). One-shots do not count.
  bool isPlaying() const { return playing_ && !paused_; }
  /// One-shots still sounding.
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  /// Playback position of the main clip (s), [0, clip length].
  float time() const { return time_; }
  void setTime(float seconds);

  float volume() const { return volume_; }
  /// [Limit: 0..1] clamped.
  void setVolume(float v);
  float pitch() const { return pitch_; }
  /// [Limit: 0.01..3] clamped.
  void setPitch(float p);
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  float spatialBlend() const { return spatialBlend_; }
  /// [Limit: 0..1] clamped; 0 = 2D, 1 = 3D.
  void setSpatialBlend(float b);
  float minDistance() const { return minDistance_; }
  float maxDistance() const { return maxDistance_; }
  /// Full volume within `minD`, attenuation ends at `maxD` (m). [Limit: 0 < minD <= maxD]
  void setDistances(float minD, float maxD);
  AudioRolloff rolloff() const { return rolloff_; }
  void setRolloff(AudioRolloff r) { rolloff_ = r; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Engine side (AudioSystem).
  /// Moves playback on by `dt` seconds of unscaled time.
  void advance(float dt);
  /// Appends this source's sounding voices.
  void collectVoices(std::vector<AudioVoice>& out) const;
  void detachFromSystem() { system_ = nullptr; }

 private:
  struct OneShot {
    std::uint64_t id;
    std::shared_ptr<const AudioClip> clip;
    float time;
    float scale;
  };

  bool attach();
  AudioVoice voiceBase() const;

  // Scene-set fields.
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;  ///< [0, 1]
  float pitch_ = 1;   ///< Speed factor. [Limit: 0.01..3]
  bool loop_ = false;
  bool playOnAwake_ = false;
  float spatialBlend_ = 0;   ///< [0, 1]
  float minDistance_ = 1;    ///< (m) [Limit: > 0]
  float maxDistance_ = 500;  ///< (m) [Limit: >= minDistance]
  AudioRolloff rolloff_ = AudioRolloff::Logarithmic;

  // Run-time state.
  AudioSystem* system_ = nullptr;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::uint64_t mainVoice_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace nl
