#include "level_ui/sound_contr.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "prefs/prefs.h"

namespace nl {

void SoundContr::describe(TypeBuilder<SoundContr>& b) {
  b.field("musicClip", &SoundContr::musicClip)
      .field("catchClip", &SoundContr::catchClip)
      .op("PlayMusicSound", &SoundContr::PlayMusicSound)
      .op("PlayCatchSound", &SoundContr::PlayCatchSound);
}

// The effects volume first; the player controller puts the music volume in
// place when it applies the options at its start.
void SoundContr::awake() {
  audioSource = gameObject().getComponent<AudioSource>();
  if (!audioSource) {
    log::error("music player '{}' has no AudioSource", gameObject().name());
    return;
  }
  audioSource->setVolume(prefs::get(services(), prefs::kVolume));
}

void SoundContr::PlayMusicSound() {
  playClip(musicClip);
}
void SoundContr::PlayCatchSound() {
  playClip(catchClip);
}

void SoundContr::playClip(const std::shared_ptr<AudioClip>& clip) {
  if (!audioSource) return;
  audioSource->setClip(clip);  // the same clip again is no change
  if (!audioSource->isPlaying() && audioSource->clip()) audioSource->play();
}

}  // namespace nl
