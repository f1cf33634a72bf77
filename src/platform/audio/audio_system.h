#pragma once
// The audio service: advances every enabled AudioSource with unscaled frame
// time (sound goes on while the game is paused), keeps the listener and the
// global volume, and hands the frame's voices to a back end.
//
//   AudioSystem audio(engine.time());            // null back end: headless
//   engine.services().audio = &audio;
//   engine.addSubsystem(audio);
//   audio.setBackend(createOpenAlBackendOrNull()); // windowed runs only

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"

namespace nl {

class AudioSource;
class AudioListener;
class Time;

class AudioSystem : public Subsystem {
 public:
  /// Starts with a null back end; no audio device is touched until setBackend.
  explicit AudioSystem(const Time& time, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Replaces the back end; null means the null back end.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  /// Global volume. [Limit: 0..1] clamped.
  void setListenerVolume(float v);
  float listenerVolume() const { return listener_.volume; }
  /// Where the ears are; the renderer sets it from the active camera each
  /// frame. An enabled AudioListener component overrides it.
  void setListenerPose(const Vec3& position, const Quat& rotation);
  const AudioListenerState& listener() const { return listener_; }
  /// Every voice that sounded in the last audio update (what the back end was
  /// given), for components that react to what is heard, such as captions.
  const std::vector<AudioVoice>& voices() const { return voices_; }

  void afterLateUpdate(float scaledDt) override;

  // Used by the components.
  void add(AudioSource& s);
  void remove(AudioSource& s);
  void setListenerComponent(AudioListener* l);
  AudioListener* listenerComponent() const { return listenerComponent_; }
  std::uint64_t nextVoiceId() { return ++lastVoice_; }
  int sourceCount() const { return static_cast<int>(sources_.size()); }

 private:
  const Time& time_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioVoice> voices_;
  AudioListenerState listener_;
  AudioListener* listenerComponent_ = nullptr;
  std::uint64_t lastVoice_ = 0;
};

/// The OpenAL back end if a device opens, else the null back end after one log line.
std::unique_ptr<AudioBackend> createOpenAlBackendOrNull();

}  // namespace nl
