/*
 * Plays a level through the start, middle and end of one chase, checking the music's volume, clip
 * and playback position after each stretch of game time.
 */
#include <gtest/gtest.h>

#include "level_ui/sound_contr.h"
#include "platform/audio/audio_source.h"
#include "platform/store/key_value_store.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

// Chase music while chased, normal music otherwise; each switch starts the
// chosen clip from its beginning, and asking again for the playing clip
// neither restarts nor interrupts it.
TEST(SoundContrTest, ClipRuleAndPlaybackThroughAChase) {
  Playthrough play;
  // The two volumes differ so that the checks below can tell which preference reached the source;
  // both are stored before the level loads, because the first is expected before any frame runs.
  prefs::set(play.store(), prefs::kVolume, 0.6f);
  prefs::set(play.store(), prefs::kMusicVolume, 0.3f);
  play.addScene("2", rooms::basicLevel());
  ASSERT_EQ(play.load("2"), "");
  SoundContr* music = play.any<SoundContr>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->audioSource, nullptr);
  EXPECT_FLOAT_EQ(music->audioSource->volume(), 0.6f) << "the effects volume at creation";
  play.frames(1);
  EXPECT_FLOAT_EQ(music->audioSource->volume(), 0.3f) << "the player applies the music volume";
  AudioSource& source = *music->audioSource;

  play.seconds(1);
  EXPECT_EQ(source.clip(), music->musicClip);
  EXPECT_TRUE(source.isPlaying());
  // A restart on any late frame would leave the position near 0 instead of about 1 s.
  EXPECT_GT(source.time(), 0.9f) << "asked every frame, never restarted";

  FirstPersonController* p = play.player();
  // Setting the flag directly starts the chase without needing an enemy to notice the player.
  p->m_IsChased = true;
  play.frames(1);
  EXPECT_EQ(source.clip(), music->catchClip);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_LT(source.time(), 0.1f);
  play.seconds(1);
  // Playing on past 0.9 s also makes the below-0.1 check after the next switch meaningful.
  EXPECT_GT(source.time(), 0.9f);

  p->m_IsChased = false;
  play.frames(1);
  EXPECT_EQ(source.clip(), music->musicClip);
  EXPECT_LT(source.time(), 0.1f) << "the normal music starts again from its beginning";
}

}  // namespace
}  // namespace nl
