// OpenAL Soft back end. It mirrors the engine's voices: a new voice id gets
// an AL source at the engine's playback position, a vanished id is stopped.
// Distance attenuation is computed by the engine (distanceGain) so headless
// runs and the device agree; OpenAL only pans by position.

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"

namespace nl {
namespace {

struct DeviceCloser {
  void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};
struct ContextDestroyer {
  void operator()(ALCcontext* c) const {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(c);
  }
};

/// Our frame is left-handed (+X right, +Z forward); OpenAL's is right-handed.
void toAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

class OpenAlBackend : public AudioBackend {
 public:
  OpenAlBackend(std::unique_ptr<ALCdevice, DeviceCloser> device,
                std::unique_ptr<ALCcontext, ContextDestroyer> context)
      : device_(std::move(device)), context_(std::move(context)) {}

  ~OpenAlBackend() override {
    alcMakeContextCurrent(context_.get());
    for (auto& [id, s] : sources_) {
      alSourceStop(s.source);
      alDeleteSources(1, &s.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
  }

  std::string name() const override { return "openal"; }

  void render(const AudioListenerState& listener, const std::vector<AudioVoice>& voices) override {
    alcMakeContextCurrent(context_.get());
    ALfloat pos[3];
    toAl(listener.position, pos);
    alListenerfv(AL_POSITION, pos);
    ALfloat orient[6];
    toAl(listener.rotation * Vec3(0, 0, 1), orient);
    toAl(listener.rotation * Vec3(0, 1, 0), orient + 3);
    alListenerfv(AL_ORIENTATION, orient);
    alListenerf(AL_GAIN, listener.volume);

    ++frame_;
    for (const AudioVoice& v : voices) {
      if (!v.clip) continue;
      auto it = sources_.find(v.id);
      if (it == sources_.end()) {
        it = start(v, listener);
        if (it == sources_.end()) continue;
      }
      it->second.seen = frame_;
      update(it->second.source, v, listener);
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
      if (it->second.seen == frame_) {
        ++it;
        continue;
      }
      alSourceStop(it->second.source);
      alDeleteSources(1, &it->second.source);
      release(it->second.clip);
      it = sources_.erase(it);
    }
  }

 private:
  struct Voice {
    ALuint source = 0;
    const AudioClip* clip = nullptr;
    std::uint64_t seen = 0;
  };
  struct Buffer {
    ALuint buffer = 0;
    std::weak_ptr<const AudioClip> clip;
    int users = 0;
  };

  ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    // The address may have been reused by a new clip after the old one died.
    if (it != buffers_.end() && it->second.clip.expired() && it->second.users == 0) {
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
      it = buffers_.end();
    }
    if (it != buffers_.end()) return it->second.buffer;
    std::vector<ALshort> pcm(clip->samples().size());
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(), [](float s) {
      return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers_[clip.get()] = {b, clip, 0};
    return b;
  }

  void release(const AudioClip* clip) {
    auto it = buffers_.find(clip);
    if (it == buffers_.end()) return;
    if (--it->second.users <= 0 && it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
    }
  }

  std::map<std::uint64_t, Voice>::iterator start(const AudioVoice& v,
                                                 const AudioListenerState& listener) {
    const ALuint buffer = bufferFor(v.clip);
    if (!buffer) return sources_.end();
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
      // Out of hardware voices: skip this one quietly after the first report.
      if (!warnedSources_) log::warn("audio: out of OpenAL sources; some sounds are skipped");
      warnedSources_ = true;
      return sources_.end();
    }
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    alSourcef(s, AL_SEC_OFFSET, v.time);
    ++buffers_[v.clip.get()].users;
    auto it = sources_.emplace(v.id, Voice{s, v.clip.get(), frame_}).first;
    update(s, v, listener);
    alSourcePlay(s);
    return it;
  }

  void update(ALuint s, const AudioVoice& v, const AudioListenerState& listener) {
    alSourcef(s, AL_GAIN, v.gain * distanceGain(v, listener.position));
    alSourcef(s, AL_PITCH, v.pitch);
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    // Mostly-2D voices sit on the listener; mostly-3D ones at their place.
    const bool positioned = v.spatialBlend >= 0.5f;
    alSourcei(s, AL_SOURCE_RELATIVE, positioned ? AL_FALSE : AL_TRUE);
    ALfloat p[3] = {0, 0, 0};
    if (positioned) toAl(v.position, p);
    alSourcefv(s, AL_POSITION, p);
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (v.paused && state == AL_PLAYING) alSourcePause(s);
    if (!v.paused && state == AL_PAUSED) alSourcePlay(s);
  }

  std::unique_ptr<ALCdevice, DeviceCloser> device_;
  std::unique_ptr<ALCcontext, ContextDestroyer> context_;
  std::map<std::uint64_t, Voice> sources_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::uint64_t frame_ = 0;
  bool warnedSources_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> createOpenAlBackend(std::string& error) {
  std::unique_ptr<ALCdevice, DeviceCloser> device(alcOpenDevice(nullptr));
  if (!device) {
    error = "no OpenAL audio device could be opened";
    return nullptr;
  }
  std::unique_ptr<ALCcontext, ContextDestroyer> context(alcCreateContext(device.get(), nullptr));
  if (!context || !alcMakeContextCurrent(context.get())) {
    error = "the OpenAL device refused a context";
    return nullptr;
  }
  const ALCchar* name = alcGetString(device.get(), ALC_DEVICE_SPECIFIER);
  log::info("audio: OpenAL device '{}'", name ? name : "?");
  return std::make_unique<OpenAlBackend>(std::move(device), std::move(context));
}

}  // namespace nl
