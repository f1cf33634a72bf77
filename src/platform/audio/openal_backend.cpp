// OpenAL Soft back end. It mirrors the engine's voices: a new voice id gets
// an AL source at the engine's playback position, a vanished id is stopped.
// Distance attenuation is computed by the engine (distanceGain) so headless
// runs and the device agree; OpenAL only pans by position.
//
// The file back end is the same mixer on a loopback device: instead of a
// sound card pulling samples on its own clock, each frame asks for exactly
// the frame's time of sound and appends it to a WAV file.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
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

using FileCloser = decltype([](std::FILE* f) { std::fclose(f); });

void putLe(std::uint8_t* at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// A 16-bit PCM WAV file written as it grows; the sizes in the header are
/// filled in when it closes.
class WavStream {
 public:
  static constexpr int kChannels = 2;

  /// Empty on success, else the reason.
  std::string open(const std::string& path, int rate) {
    path_ = path;
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) return std::strerror(errno);
    rate_ = rate;
    return writeHeader() ? "" : std::strerror(errno);
  }

  void append(const std::vector<ALshort>& samples) {
    if (!file_ || failed_) return;
    if (std::fwrite(samples.data(), sizeof(ALshort), samples.size(), file_.get()) !=
        samples.size()) {
      failed_ = true;
      log::error("audio: writing '{}' failed ({}); the recording stops here", path_,
                 std::strerror(errno));
      return;
    }
    dataBytes_ += static_cast<std::uint32_t>(samples.size() * sizeof(ALshort));
  }

  ~WavStream() {
    if (!file_) return;
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0 || !writeHeader() ||
        std::fflush(file_.get()) != 0)
      log::error("audio: finishing '{}' failed ({})", path_, std::strerror(errno));
  }

 private:
  bool writeHeader() {
    std::array<std::uint8_t, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    putLe(h.data() + 4, 36 + dataBytes_, 4);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    putLe(h.data() + 16, 16, 4);
    putLe(h.data() + 20, 1, 2);  // PCM
    putLe(h.data() + 22, kChannels, 2);
    putLe(h.data() + 24, static_cast<std::uint32_t>(rate_), 4);
    putLe(h.data() + 28, static_cast<std::uint32_t>(rate_ * kChannels * 2), 4);
    putLe(h.data() + 32, kChannels * 2, 2);
    putLe(h.data() + 34, 16, 2);
    std::memcpy(h.data() + 36, "data", 4);
    putLe(h.data() + 40, dataBytes_, 4);
    return std::fwrite(h.data(), 1, h.size(), file_.get()) == h.size();
  }

  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  int rate_ = 0;
  std::uint32_t dataBytes_ = 0;
  bool failed_ = false;
};

/// Pulls mixed sound out of a loopback device into a WAV file.
struct Recorder {
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  WavStream wav;
  double owed = 0;  ///< Sample frames the game's clock is ahead of the file.
  std::vector<float> mixed;
  std::vector<ALshort> buffer;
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
                std::unique_ptr<ALCcontext, ContextDestroyer> context,
                std::unique_ptr<Recorder> recorder = nullptr)
      : device_(std::move(device)), context_(std::move(context)), recorder_(std::move(recorder)) {}

  ~OpenAlBackend() override {
    alcMakeContextCurrent(context_.get());
    for (auto& [id, s] : sources_) {
      alSourceStop(s.source);
      alDeleteSources(1, &s.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
  }

  std::string name() const override { return recorder_ ? "openal-file" : "openal"; }

  void advance(float seconds) override {
    if (!recorder_ || seconds <= 0) return;
    Recorder& r = *recorder_;
    r.owed += static_cast<double>(seconds) * kRecordingRate;
    const auto frames = static_cast<ALCsizei>(r.owed);
    if (frames <= 0) return;
    r.owed -= frames;
    r.mixed.resize(static_cast<std::size_t>(frames) * WavStream::kChannels);
    r.renderSamples(device_.get(), r.mixed.data(), frames);
    r.buffer.resize(r.mixed.size());
    std::transform(r.mixed.begin(), r.mixed.end(), r.buffer.begin(), [](float s) {
      return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    r.wav.append(r.buffer);
  }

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
  std::unique_ptr<Recorder> recorder_;  ///< Set for the file back end only.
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

std::unique_ptr<AudioBackend> createOpenAlFileBackend(const std::string& path, std::string& error) {
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!openLoopback) {
    error = "this OpenAL cannot mix into a file (no ALC_SOFT_loopback)";
    return nullptr;
  }
  std::unique_ptr<ALCdevice, DeviceCloser> device(openLoopback(nullptr));
  if (!device) {
    error = "OpenAL refused a loopback mixer";
    return nullptr;
  }
  auto recorder = std::make_unique<Recorder>();
  recorder->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      alcGetProcAddress(device.get(), "alcRenderSamplesSOFT"));
  if (!recorder->renderSamples) {
    error = "OpenAL refused a loopback mixer";
    return nullptr;
  }
  // Plain stereo panning, not HRTF: what a player hears on speakers, and the
  // same figures on every machine. Float out, because OpenAL dithers integer
  // output, and silence must stay exactly silent.
  const ALCint attrs[] = {ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,      ALC_FREQUENCY,  kRecordingRate,
                          ALC_HRTF_SOFT,        ALC_FALSE,      0};
  std::unique_ptr<ALCcontext, ContextDestroyer> context(alcCreateContext(device.get(), attrs));
  if (!context || !alcMakeContextCurrent(context.get())) {
    error = "OpenAL refused to mix 16-bit stereo at 44.1 kHz";
    return nullptr;
  }
  if (std::string why = recorder->wav.open(path, kRecordingRate); !why.empty()) {
    error = "cannot write the audio file '" + path + "': " + why;
    return nullptr;
  }
  log::info("audio: recording to '{}'", path);
  return std::make_unique<OpenAlBackend>(std::move(device), std::move(context),
                                         std::move(recorder));
}

}  // namespace nl
