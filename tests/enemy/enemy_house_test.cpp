// The enemy in the test house: it patrols on the house's navmesh, sees the
// player across the living room, chases and catches.

#include "enemy_world.h"

namespace nl::enemy_test {
namespace {

TEST_F(EnemyWorld, TestHousePatrolSightAndCatch) {
  ASSERT_EQ(play.load("1"), "");
  ASSERT_TRUE(nav.hasMesh());
  p = play.player();
  e = play.get<EnemyControl>("Enemy");
  ASSERT_TRUE(p && e);
  p->m_GhostMode = true;
  play.frames(1);
  p->m_GhostMode = true;  // the set-up cleared it: patrol undisturbed for now
  const Vec3 from = enemyAt();
  play.seconds(8);  // past the longest pause at its first patrol point
  EXPECT_GT(glm::distance(enemyAt(), from), 1.0f) << "it patrols";
  EXPECT_TRUE(agent().isOnNavMesh());

  // In the open middle of the living room, where the patrol passes.
  p->m_GhostMode = false;
  putPlayer({5.0f, p->transform().position().y, 1.5f});
  ASSERT_TRUE(play.runUntil([&] { return e->catchCount() > 0; }, 25));
  EXPECT_TRUE(p->m_IsChased);
  EXPECT_TRUE(e->catchObject->activeSelf());
}

}  // namespace
}  // namespace nl::enemy_test
