#pragma once
// The level's music as the player controller drives it: the normal music, or
// the chase music while the enemy chases the player, asked for every frame.
// The level UI's music component implements it.

namespace nl {

class AudioSource;

class MusicPlayer {
 public:
  AudioSource* audioSource =
      nullptr;  ///< The source the music plays on; the player sets its volume.

  virtual void PlayMusicSound() = 0;
  virtual void PlayCatchSound() = 0;

 protected:
  MusicPlayer() = default;
  MusicPlayer(const MusicPlayer&) = default;
  MusicPlayer& operator=(const MusicPlayer&) = default;
  virtual ~MusicPlayer() = default;
};

}  // namespace nl
