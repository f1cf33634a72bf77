#pragma once
// The level's music player: the normal music, or the chase music while the
// enemy chases the player. The player controller asks for one of the two
// every frame; asking for the clip already playing changes nothing, and a
// switch starts the other clip from its beginning. Its source (audioSource)
// is the one on this object, taken at creation.

#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "player/music_player.h"

namespace nl {

class AudioClip;

class SoundContr : public Component, public MusicPlayer {
 public:
  static constexpr std::string_view kTypeName = "SoundContr";
  static void describe(TypeBuilder<SoundContr>& b);

  std::shared_ptr<AudioClip> musicClip;  ///< Normal background music.
  std::shared_ptr<AudioClip> catchClip;  ///< Music while the player is chased.

  void PlayMusicSound() override;
  void PlayCatchSound() override;

  void awake() override;

 private:
  void playClip(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace nl
