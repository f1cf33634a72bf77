#pragma once
// What a back end sees each frame: the listener and every sounding voice.
// The engine owns playback state; a back end only renders it, so headless
// runs and tests lose nothing by using the null back end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace nl {

enum class AudioRolloff {
  Logarithmic,  ///< Inverse distance beyond the min distance (natural falloff).
  Linear,       ///< Straight line from full at min distance to silent at max distance.
};

/// One sounding clip: a source's main clip or one of its one-shots.
struct AudioVoice {
  std::uint64_t id = 0;  ///< New for every start, so a restart is a new voice.
  std::shared_ptr<const AudioClip> clip;
  float time = 0;   ///< Playback position (s) in the clip.
  float gain = 1;   ///< Source volume times one-shot scale, [0, 1]; before distance.
  float pitch = 1;  ///< Playback speed factor. [Limit: > 0]
  bool loop = false;
  bool paused = false;
  float spatialBlend = 0;   ///< 0 = plain 2D, 1 = fully positioned in 3D.
  Vec3 position{0};         ///< World position (m).
  float minDistance = 1;    ///< Full volume up to here (m).
  float maxDistance = 500;  ///< Attenuation stops here (m).
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
};

struct AudioListenerState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float volume = 1;  ///< Global volume, [0, 1].
};

/// Distance attenuation of a voice for a listener, [0, 1], blended by its spatial blend.
float distanceGain(const AudioVoice& v, const Vec3& listener);

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Called once per frame with the complete state; voices absent from the
  /// list have ended.
  virtual void render(const AudioListenerState& listener,
                      const std::vector<AudioVoice>& voices) = 0;
  /// Called after `render` with the unscaled time the frame covered (s). A
  /// device mixes on its own clock and ignores it; a recorder mixes exactly
  /// that much sound, so a recording keeps time with the game, not the wall.
  virtual void advance(float /*seconds*/) {}
  virtual std::string name() const = 0;
};

/// Renders nothing. With recording on it doubles as a test spy: which voices
/// started, and at what gain and position.
class NullAudioBackend : public AudioBackend {
 public:
  struct Start {
    std::string clip;  ///< Asset name of the clip.
    float gain = 0;    ///< Heard gain: voice gain x distance gain x listener volume.
    Vec3 position{0};
    float spatialBlend = 0;
    std::uint64_t voice = 0;
  };

  explicit NullAudioBackend(bool record = false) : record_(record) {}
  void render(const AudioListenerState& listener, const std::vector<AudioVoice>& voices) override;
  std::string name() const override { return "null"; }

  const std::vector<Start>& starts() const { return starts_; }
  /// The voices of the last frame rendered.
  const std::vector<AudioVoice>& lastVoices() const { return last_; }
  const AudioListenerState& lastListener() const { return listener_; }
  int framesRendered() const { return frames_; }

 private:
  bool record_;
  std::vector<Start> starts_;
  std::vector<AudioVoice> last_;
  AudioListenerState listener_;
  std::uint64_t highestSeen_ = 0;
  int frames_ = 0;
};

/// The OpenAL Soft back end, or null (with `error` set) when no device opens.
std::unique_ptr<AudioBackend> createOpenAlBackend(std::string& error);

/// OpenAL Soft mixing into a WAV file instead of a device (16-bit stereo,
/// 44.1 kHz, no HRTF): each frame adds exactly the frame's time of sound, so
/// a run at any speed, headless or not, records what a player would hear.
/// No sound card is needed. Null (with `error` naming the file and the
/// reason) when the file cannot be written or OpenAL refuses the mixer. The
/// file is complete once the back end is destroyed.
std::unique_ptr<AudioBackend> createOpenAlFileBackend(const std::string& path, std::string& error);

/// Sample rate of the recordings `createOpenAlFileBackend` writes (Hz).
inline constexpr int kRecordingRate = 44100;

}  // namespace nl
