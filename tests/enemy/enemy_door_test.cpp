// The real enemy prefab walking its patrol through a doorway: the door's
// enemy zone must notice it (the enemy carries a kinematic body for that).

#include "enemy_world.h"
#include "player/door_contr_script.h"

namespace nl::enemy_test {
namespace {

TEST_F(EnemyWorld, PatrolThroughADoorwayOpensTheDoorAndShutsItBehind) {
  start({-15, -15}, "\n[[object]]\nprefab = \"door\"\nname = \"Door\"\nposition = [0, 0, 5]\n" +
                        point("Beyond", 0, 12) + enemy(0, 0, 0, {"Beyond"}));
  p->m_GhostMode = true;  // the enemy only patrols
  auto* door = play.find("Door")->getComponentInChildren<DoorContrScript>();
  ASSERT_NE(door, nullptr);
  ASSERT_FALSE(door->isOpen);
  bool openedOnTheWay = false;
  ASSERT_TRUE(play.runUntil(
      [&] {
        openedOnTheWay |= door->isOpen;
        return enemyAt().z > 10;
      },
      20))
      << "the enemy reached the far side";
  EXPECT_TRUE(openedOnTheWay);
  play.seconds(1);
  EXPECT_FALSE(door->isOpen) << "shut once the enemy has left the zone";
}

}  // namespace
}  // namespace nl::enemy_test
