/*
 * Makes an enabled component the audio system's listener and withdraws it when disabled.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"

namespace nl {

void AudioListener::onEnable() {
  if (AudioSystem* a = services().audio) a->setListenerComponent(this);
}

void AudioListener::onDisable() {
  AudioSystem* a = services().audio;
  // Another listener may have taken over since; it must keep its place.
  if (a && a->listenerComponent() == this) a->setListenerComponent(nullptr);
}

}  // namespace nl
