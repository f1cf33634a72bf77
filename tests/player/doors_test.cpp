#include <string>
#include <vector>

#include "door_zone_fixture.h"
#include "level_ui/ui_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/door_contr_script.h"
#include "player/hiding_cam.h"
#include "player/lock_control.h"

namespace nl::testing {
namespace {

using DoorTest = LevelTest;

GameObject* doorButton(FirstPersonController* p) {
  return p->m_UiController->doorButton;
}
GameObject* lockButton(FirstPersonController* p) {
  return p->m_UiController->openLockButton;
}

/// A kinematic capsule at (x, z) with a tag: the enemy stand-in is tagged "Enemy".
std::string walkerAt(std::string_view name, float x, float z, std::string_view tag) {
  return "\n[[object]]\nname = \"" + std::string(name) + "\"\ntag = \"" + std::string(tag) +
         "\"\nposition = " + vec3(x, 1, z) +
         "\n  [[object.component]]\n  type = \"CapsuleCollider\"\n  radius = 0.3\n  height = 1.8\n"
         "  [[object.component]]\n  type = \"Rigidbody\"\n  isKinematic = true\n"
         "  useGravity = false\n";
}

float hingeYaw(const GameObject& door) {
  return door.transform().find("Hinge")->localEulerAngles().y;
}

// The button is offered while the look ray rests on a usable door within
// reach; each click toggles the door and plays the door sound. The listener
// is added once and swept away when the ray leaves the door.
TEST_F(DoorTest, UsableDoorTogglesWithItsSound) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("door", 0, 0, 2)));
  GameObject* door = play.find("Door");
  auto* script = door->getComponent<DoorContrScript>();
  auto* animator = door->getComponent<Animator>();
  ASSERT_TRUE(shown(doorButton(p)));
  EXPECT_EQ(p->m_TargetDoor, script);
  EXPECT_EQ(p->m_DoorButton->clickListenerCount(), 1u) << "registered once, not every frame";

  int shots = effectShots();
  ASSERT_TRUE(play.click("DoorButton"));
  EXPECT_TRUE(script->isOpen);
  EXPECT_TRUE(animator->getBool("OpenDoor"));
  EXPECT_EQ(effectShots(), shots + 1) << "the door sound";
  play.seconds(1);
  EXPECT_NEAR(hingeYaw(*door), 90, 1) << "the animator swung the leaf open";

  // The open leaf lies beside the doorway; looking at it offers the button again.
  play.lookAt(door->transform().find("Hinge/Leaf")->position());
  play.frames(1);
  ASSERT_TRUE(shown(doorButton(p)));
  shots = effectShots();
  ASSERT_TRUE(play.click("DoorButton"));
  EXPECT_FALSE(script->isOpen);
  EXPECT_FALSE(animator->getBool("OpenDoor"));
  EXPECT_EQ(effectShots(), shots + 1);
  play.seconds(1);
  EXPECT_NEAR(hingeYaw(*door), 0, 1);

  play.lookAt(Vec3(10, 1.6f, 0));
  play.frames(1);
  EXPECT_FALSE(shown(doorButton(p)));
  EXPECT_EQ(p->m_TargetDoor, nullptr);
  EXPECT_FALSE(p->m_DoorListenerAdded);
  EXPECT_EQ(p->m_DoorButton->clickListenerCount(), 0u);
  shots = effectShots();
  p->ControlDoor();
  EXPECT_EQ(effectShots(), shots + 1) << "a click with no door still plays the sound";
  EXPECT_FALSE(script->isOpen);
}

// Only the door layer counts: a wall on another layer neither blocks nor
// satisfies the probe, and the reach is 2.5.
TEST_F(DoorTest, DoorBehindAThinWallIsTargetedWithinReach) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("door", 0, 0, 2) +
                                rooms::box("Wall", 0, 1.5f, 1.2f, 3, 3, 0.1f) +
                                placed("door", 6, 0, 3.3f, 0, "FarDoor")));
  EXPECT_TRUE(shown(doorButton(p)));
  EXPECT_EQ(p->m_TargetDoor, play.find("Door")->getComponent<DoorContrScript>());

  moveTo(6, 0);
  play.lookAt(Vec3(6, 1.62f, 3.3f));
  play.frames(1);
  EXPECT_FALSE(shown(doorButton(p))) << "3.3 m away is out of reach";
  EXPECT_EQ(p->m_TargetDoor, nullptr);
}

TEST_F(DoorTest, LockedDoorOffersNoButton) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("locked_door", 0, 0, 2, 180)));
  auto* script = play.find("LockedDoor")->getComponent<DoorContrScript>();
  EXPECT_FALSE(script->isUsable);
  EXPECT_EQ(p->m_TargetDoor, nullptr) << "a locked door is no target";
  EXPECT_FALSE(shown(doorButton(p)));
  EXPECT_FALSE(shown(lockButton(p)));
  p->ControlDoor();
  EXPECT_FALSE(script->isOpen);
}

// Turning straight from a usable door to a locked one hides the button, so
// neither a click nor the use key can open the locked door.
TEST_F(DoorTest, TurningToALockedDoorDropsTheButton) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("door", -1, 0, 1.6f, 0) +
                                placed("locked_door", 1, 0, 1.6f, 180)));
  auto* usable = play.find("Door")->getComponent<DoorContrScript>();
  auto* locked = play.find("LockedDoor")->getComponent<DoorContrScript>();
  play.lookAt(Vec3(-1, 1.2f, 1.6f));
  play.frames(1);
  ASSERT_TRUE(shown(doorButton(p)));
  ASSERT_EQ(p->m_TargetDoor, usable);

  play.lookAt(Vec3(1, 1.2f, 1.6f));
  play.frames(1);
  EXPECT_FALSE(shown(doorButton(p)));
  EXPECT_EQ(p->m_TargetDoor, nullptr);
  EXPECT_FALSE(play.click("DoorButton"));
  play.keyDown("e");
  play.frames(1);
  play.keyUp("e");
  play.frames(1);
  EXPECT_FALSE(locked->isOpen);
  EXPECT_FALSE(usable->isOpen);
}

// Without the key the lock offers nothing; with it, the lock opens: the door
// becomes usable, the lock drops off, stops being a lock, and is gone 4.7 s
// later. The key stays.
TEST_F(DoorTest, LockNeedsTheKeyFallsOffAndFreesTheDoor) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("locked_door", 0, 0, 2, 180) +
                                placed("key", 4, 0.9f, 0)));
  GameObject* doorObject = play.find("LockedDoor");
  auto* door = doorObject->getComponent<DoorContrScript>();
  Transform* lockTransform = doorObject->transform().find("Hinge/Lock");
  ASSERT_NE(lockTransform, nullptr);
  GameObject* lock = &lockTransform->gameObject();
  const Vec3 lockAt = lock->transform().position();

  play.lookAt(lockAt);
  play.frames(2);
  EXPECT_FALSE(shown(lockButton(p))) << "no key, no button";
  EXPECT_FALSE(p->m_LockListenerAdded);
  EXPECT_EQ(p->m_TargetLock, nullptr);

  moveTo(4, 0);
  ASSERT_TRUE(p->m_HasKey);
  moveTo(0, 0);
  play.lookAt(lockAt);
  play.frames(1);
  ASSERT_TRUE(shown(lockButton(p)));
  EXPECT_EQ(p->m_TargetLock, lock->getComponent<LockControl>());
  EXPECT_EQ(p->m_OpenLockButton->clickListenerCount(), 1u);

  const int shots = effectShots();
  ASSERT_TRUE(play.click("OpenLockButton"));
  const double openedAt = now();
  EXPECT_TRUE(door->isUsable);
  EXPECT_EQ(lock->tag(), "Untagged");
  EXPECT_EQ(lock->transform().parent(), nullptr) << "off the door";
  EXPECT_FALSE(lock->getComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(effectShots(), shots + 1) << "the unlock sound";
  EXPECT_TRUE(p->m_HasKey) << "the key is not used up";
  EXPECT_FALSE(p->m_LevelWon) << "level 5 is not won by a lock";

  play.frames(1);
  EXPECT_FALSE(shown(lockButton(p))) << "no longer a lock from the next frame";
  play.seconds(0.5f);
  EXPECT_LT(lock->transform().position().y, lockAt.y - 0.3f) << "it falls";

  ASSERT_TRUE(play.runUntil([&] { return play.find("Lock") == nullptr; }, 6));
  EXPECT_NEAR(now() - openedAt, LockControl::kRemoveDelay, 1.5 * play.frameTime());

  play.lookAt(doorObject->transform().position() + Vec3(0, 1.6f, 0));
  play.frames(1);
  ASSERT_TRUE(shown(doorButton(p))) << "the unlocked door is usable";
  ASSERT_TRUE(play.click("DoorButton"));
  EXPECT_TRUE(door->isOpen);
}

// One key opens every lock; in a level won by a lock, the first one wins.
TEST_F(DoorTest, TwoLocksOpenWithOneKey) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("key", 0, 0.9f, 0) +
                                    placed("locked_door", -3, 0, 2, 180, "DoorA") +
                                    placed("locked_door", 3, 0, 2, 180, "DoorB"),
                                "4"));
  ASSERT_TRUE(p->m_HasKey);
  for (const char* name : {"DoorA", "DoorB"}) {
    SCOPED_TRACE(name);
    GameObject* door = play.find(name);
    Transform* lock = door->transform().find("Hinge/Lock");
    ASSERT_NE(lock, nullptr);
    moveTo(door->transform().position().x, 0.5f);
    play.lookAt(lock->position());
    play.frames(1);
    ASSERT_TRUE(shown(lockButton(p)));
    ASSERT_TRUE(play.click("OpenLockButton"));
    EXPECT_TRUE(door->getComponent<DoorContrScript>()->isUsable);
    EXPECT_TRUE(p->m_LevelWon) << "level 4 is won by opening a lock";
    play.frames(1);
  }
}

// The enemy's zone opens a door on entry and shuts it on exit, locked or
// not, whatever the player did; nothing but the enemy counts.
TEST_F(DoorTest, EnemyZoneOpensLockedDoorsAndShutsOpenOnes) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(-6, 0) + placed("locked_door", 0, 0, 2, 180) +
                                placed("door", -6, 0, 2) + walkerAt("Enemy", 6, 2, "Enemy") +
                                walkerAt("Ball", 6, -6, "Pick")));
  auto* locked = play.find("LockedDoor")->getComponent<DoorContrScript>();
  auto* usable = play.find("Door")->getComponent<DoorContrScript>();
  Transform& enemy = play.find("Enemy")->transform();
  auto walkTo = [&](Transform& t, float x, float z) {
    t.setPosition(Vec3(x, 1, z));
    play.frames(3);
  };

  walkTo(enemy, 0, 0.5f);
  EXPECT_TRUE(locked->isOpen) << "locked doors open for the enemy";
  EXPECT_FALSE(locked->isUsable);
  walkTo(enemy, 6, 2);
  EXPECT_FALSE(locked->isOpen);

  ASSERT_TRUE(shown(doorButton(p)));
  ASSERT_TRUE(play.click("DoorButton"));
  ASSERT_TRUE(usable->isOpen);
  walkTo(enemy, -6, 3.5f);
  EXPECT_TRUE(usable->isOpen);
  walkTo(enemy, 6, 2);
  EXPECT_FALSE(usable->isOpen) << "shut behind the enemy though the player opened it";

  walkTo(play.find("Ball")->transform(), 0, 0.5f);
  EXPECT_FALSE(locked->isOpen) << "only the enemy opens doors";
}

// What a closed door puts in the enemy's line of sight: its body, its zone
// and its lock are on "DoorLayer", and the rest is trigger volume, so a
// sight ray that passes trigger volumes sees straight through.
TEST_F(DoorTest, ClosedDoorsHideNothingFromTheEnemysSight) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(8, -8) + placed("door", 0, 0, 2) +
                                placed("locked_door", 3, 0, 2, 180) +
                                rooms::box("Target", 0, 1, 6, 8, 2, 0.2f)));
  const LayerTable& layers = play.engine().layers();
  LayerMask sight;
  for (const char* name : {"PlayerLayer", "DoorLayer", "FloorColidersLayer"})
    sight.bits &= ~(1u << layers.layerOf(name));
  for (float x : {0.0f, 2.75f}) {
    SCOPED_TRACE(x);
    const auto hit =
        play.physics().raycast(Vec3(x, 1.2f, -1), Vec3(0, 0, 1), 30, sight, TriggerMode::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Target");
  }
}

// --- the test house --------------------------------------------------------------

// In level 1, placed from spot to spot, the player takes the key from the
// chest, opens the kitchen's lock (which sets the win flag), goes through the
// door, eats, and hides in the bedroom's bed; nothing complains on the way.
TEST(DoorsTestHouse, KeyLockedDoorFoodAndBed) {
  Level t;
  std::vector<std::string> problems;
  log::Listener listen([&](log::Level level, std::string_view line) {
    if (level >= log::Level::Warn) problems.emplace_back(line);
  });
  ASSERT_EQ(t.play.load("1"), "");
  t.play.frames(10);
  FirstPersonController* p = t.p = t.play.player();
  ASSERT_NE(p, nullptr);
  LevelWidgets& ui = *p->m_UiController;

  t.moveTo(9.0f, 0.5f);
  ASSERT_TRUE(p->m_HasKey) << "the key on the chest";

  GameObject* kitchenDoor = t.play.find("KitchenDoor");
  ASSERT_NE(kitchenDoor, nullptr);
  auto* door = kitchenDoor->getComponent<DoorContrScript>();
  ASSERT_FALSE(door->isUsable);
  t.moveTo(2, 3.5f);
  t.play.lookAt(kitchenDoor->transform().find("Hinge/Lock")->position());
  t.play.frames(1);
  ASSERT_TRUE(t.play.click("OpenLockButton"));
  EXPECT_TRUE(door->isUsable);
  EXPECT_TRUE(p->m_LevelWon) << "level 1's lock completes its task";
  t.play.lookAt(Vec3(2, 1.6f, 5));
  t.play.frames(1);
  ASSERT_TRUE(t.play.click("DoorButton"));
  EXPECT_TRUE(door->isOpen);

  t.moveTo(6.0f, 1.0f);
  t.moveTo(2.7f, 6.2f);
  ASSERT_EQ(p->m_FoodCount, 2) << "a doughnut in the living room and one in the kitchen";
  ASSERT_TRUE(t.play.click("EatButton"));
  EXPECT_EQ(p->m_FoodCount, 1);
  EXPECT_EQ(ui.foodCountText->text, "1");

  t.moveTo(9.0f, 7.1f);
  ASSERT_TRUE(t.play.click("HideButton"));
  EXPECT_TRUE(p->m_IsHidden);
  EXPECT_EQ(Camera::main(t.play.engine().scenes()),
            p->m_HidingPlace->hideCamera->getComponent<Camera>());
  ASSERT_TRUE(t.play.click("UnHideButton"));
  EXPECT_EQ(Camera::main(t.play.engine().scenes()), p->m_PlayerCamera);
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
}  // namespace nl::testing
