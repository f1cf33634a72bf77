#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace nl {

AudioSystem::AudioSystem(const Time& time, std::unique_ptr<AudioBackend> backend) : time_(time) {
  setBackend(std::move(backend));
}

AudioSystem::~AudioSystem() {
  // Sources may outlive the service in odd shutdown orders; they must not call back.
  for (AudioSource* s : sources_) s->detachFromSystem();
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::setListenerVolume(float v) {
  listener_.volume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSystem::setListenerPose(const Vec3& position, const Quat& rotation) {
  listener_.position = position;
  listener_.rotation = rotation;
}

void AudioSystem::add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
  std::erase(sources_, &s);
}

void AudioSystem::setListenerComponent(AudioListener* l) {
  listenerComponent_ = l;
}

void AudioSystem::afterLateUpdate(float /*scaledDt*/) {
  // Sound keeps time with the wall clock, not the game clock: it goes on at time scale 0.
  const float dt = time_.unscaledDeltaTime();
  if (listenerComponent_) {
    const Transform& t = listenerComponent_->transform();
    listener_.position = t.position();
    listener_.rotation = t.rotation();
  }
  voices_.clear();
  // Copy: a source cannot leave during advance, but keep the loop robust anyway.
  const std::vector<AudioSource*> sources = sources_;
  for (AudioSource* s : sources) {
    s->advance(dt);
    s->collectVoices(voices_);
  }
  backend_->render(listener_, voices_);
  backend_->advance(dt);
}

std::unique_ptr<AudioBackend> createOpenAlBackendOrNull() {
  std::string error;
  if (auto b = createOpenAlBackend(error)) return b;
  log::warn("audio: {}; continuing without sound", error);
  return std::make_unique<NullAudioBackend>();
}

}  // namespace nl
