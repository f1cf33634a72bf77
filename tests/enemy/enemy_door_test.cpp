// The real enemy prefab walking its patrol through a doorway: the door's
// enemy zone must notice it (the enemy carries a kinematic body for that),
// and the door sounds from where it is as it opens and as it shuts.

#include <algorithm>
#include <string>
#include <vector>

#include "enemy_world.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "player/door_contr_script.h"
#include "prefs/prefs.h"

namespace nl::enemy_test {
namespace {

TEST_F(EnemyWorld, PatrolThroughADoorwayOpensTheDoorAndShutsItBehind) {
  start({-15, -15}, "\n[[object]]\nprefab = \"door\"\nname = \"Door\"\nposition = [0, 0, 5]\n" +
                        point("Beyond", 0, 12) + enemy(0, 0, 0, {"Beyond"}));
  p->m_GhostMode = true;  // the enemy only patrols
  auto* door = play.find("Door")->getComponentInChildren<DoorContrScript>();
  ASSERT_NE(door, nullptr);
  ASSERT_FALSE(door->isOpen);
  auto* source = play.find("Door")->getComponent<AudioSource>();
  ASSERT_NE(source, nullptr) << "the door has a sound of its own";
  // The clips the door starts, in order, with the door's state when each began.
  std::vector<std::string> heard;
  std::vector<std::uint64_t> voices;
  const auto listen = [&] {
    std::vector<AudioVoice> now;
    source->collectVoices(now);
    for (const AudioVoice& v : now) {
      if (std::find(voices.begin(), voices.end(), v.id) != voices.end()) continue;
      voices.push_back(v.id);
      heard.push_back(v.clip->assetName() + (door->isOpen ? " (open)" : " (shut)"));
      EXPECT_FLOAT_EQ(v.gain, 0.6f) << "at the stored effects volume";
      EXPECT_FLOAT_EQ(v.spatialBlend, 1) << "heard from the door";
    }
  };
  prefs::set(play.store(), prefs::kVolume, 0.6f);
  bool openedOnTheWay = false;
  ASSERT_TRUE(play.runUntil(
      [&] {
        listen();
        openedOnTheWay |= door->isOpen;
        return enemyAt().z > 10;
      },
      20))
      << "the enemy reached the far side";
  EXPECT_TRUE(openedOnTheWay);
  for (int i = 0; i < 60; ++i) {
    play.frames(1);
    listen();
  }
  EXPECT_FALSE(door->isOpen) << "shut once the enemy has left the zone";
  EXPECT_EQ(heard, (std::vector<std::string>{"door_open (open)", "door_close (shut)"}));
}

// A door the player left open makes no sound as the enemy walks through it:
// it does not move until the enemy leaves and shuts it.
TEST_F(EnemyWorld, DoorLeftOpenIsSilentUntilTheEnemyShutsIt) {
  start({-15, -15}, "\n[[object]]\nprefab = \"door\"\nname = \"Door\"\nposition = [0, 0, 5]\n" +
                        point("Beyond", 0, 12) + enemy(0, 0, 0, {"Beyond"}));
  p->m_GhostMode = true;
  auto* door = play.find("Door")->getComponentInChildren<DoorContrScript>();
  auto* source = play.find("Door")->getComponent<AudioSource>();
  ASSERT_TRUE(door && source);
  prefs::set(play.store(), prefs::kVolume, 1.0f);
  door->OpenDoor();
  int soundingWhileOpen = 0, soundingOnceShut = 0;
  ASSERT_TRUE(play.runUntil(
      [&] {
        int& most = door->isOpen ? soundingWhileOpen : soundingOnceShut;
        most = std::max(most, source->oneShotCount());
        return enemyAt().z > 10;
      },
      20));
  EXPECT_FALSE(door->isOpen) << "the enemy shut it behind itself";
  EXPECT_EQ(soundingWhileOpen, 0) << "nothing while the door stood open";
  EXPECT_EQ(soundingOnceShut, 1) << "the shutting sounds";
}

}  // namespace
}  // namespace nl::enemy_test
