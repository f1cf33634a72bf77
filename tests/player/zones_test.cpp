/*
 * Builds small levels in code and checks what the first-person controller and its level UI do as
 * the player enters, uses and leaves zones: pickups, food, activating and deactivating, and hiding
 * in a bed. Each test composes a scene from a room, a player position and placed prefabs, then
 * walks the player with moveTo or waits with runUntil. It presses UI buttons by name and reads the
 * controller's fields and the widgets. Progress such as held items stays on the controller, so the
 * order of the walks within a test matters.
 */
#include <cmath>

#include "door_zone_fixture.h"
#include "level_ui/ui_controller.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "player/hiding_cam.h"

namespace nl::testing {
namespace {

using ZoneTest = LevelTest;

// The UI pointer is dereferenced unchecked, so call this only once a level has started; the ASSERT
// around each start sees to that.
LevelWidgets& ui(FirstPersonController* p) {
  return *p->m_UiController;
}

// Heading about the vertical in degrees, 0 along +z and 90 along +x: a forward of (1, 0, 0) gives
// atan2(1, 0), which is 90. The result jumps between 180 and -180, so subtracting two headings
// works only for turns that do not cross that seam.
float yawOf(const Transform& t) {
  const Vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// Each collectable, placed where the player stands, is taken on the first
// physics step; its indicator shows at once and the object lasts its delay.
TEST(ZoneCollect, CollectablesShowAtOnceAndVanishAfterTheirDelay) {
  struct Case {
    const char* prefab;
    const char* name;
    float delay;
    // Pointers to members let one loop body read a different flag and icon for each row, through
    // p->*c.flag and ui(p).*c.indicator.
    bool FirstPersonController::*flag;
    GameObject* LevelWidgets::*indicator;
  };
  const Case cases[] = {
      {"key", "Key", 0.3f, &FirstPersonController::m_HasKey, &UIController::keyIcon},
      {"item_for_activate", "ItemForActivate", 0.4f, &FirstPersonController::m_HasActivationItem,
       &UIController::itemIcon},
      {"item_for_disactivate", "ItemForDisactivate", 0.4f,
       &FirstPersonController::m_HasDeactivationItem, &UIController::itemIcon},
      {"loot", "Loot", 0.4f, &FirstPersonController::m_HasLoot, &UIController::itemIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh level. Three rows share itemIcon, so in a reused level an icon left on
    // by an earlier row could make a later one pass.
    Level t;
    ASSERT_NO_FATAL_FAILURE(
        t.start(room() + playerAt(0, 0) + placed(c.prefab, 0, 0.9f, 0), "5", 0));
    FirstPersonController* p = t.p;
    ASSERT_TRUE(t.play.runUntil([&] { return p->*c.flag; }, 0.5f));
    const double takenAt = t.now();
    EXPECT_TRUE(t.shown(ui(p).*c.indicator)) << "the indicator shows with the take";
    ASSERT_NE(t.play.find(c.name), nullptr);
    // The limit of 1 s lies well above the longest delay in the table, 0.4 s, so a timeout means
    // the object was not removed at all.
    ASSERT_TRUE(t.play.runUntil([&] { return t.play.find(c.name) == nullptr; }, 1));
    // Both moments are seen only at the end of a frame, so the measured time comes in whole
    // frames. The tolerance of one and a half frames absorbs that: with a frame of 1/60 s, a delay
    // of 0.4 s would pass from 0.375 to 0.425 s.
    EXPECT_NEAR(t.now() - takenAt, c.delay, 1.5 * t.play.frameTime());
    EXPECT_TRUE(p->*c.flag) << "the flag stays for the level";
  }
}

// Zones are matched by exact name: a copy numbered "Key (1)" is no key. A
// "Bed" without a hiding view offers the button, but hiding does nothing.
TEST_F(ZoneTest, ZonesAreKnownByTheirExactName) {
  // The first object is the real key prefab under another name and the second a different prefab
  // named like a bed, so the name alone explains how each is treated.
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, 0) + placed("key", 0, 0.9f, 0, 0, "Key (1)") +
                                placed("home", 5, 0, 0, 0, "Bed")));
  EXPECT_FALSE(p->m_HasKey);
  EXPECT_FALSE(shown(ui(p).keyIcon));
  moveTo(5, 0);
  EXPECT_TRUE(shown(ui(p).hideButton));
  EXPECT_EQ(p->m_HidingPlace, nullptr);
  // The click itself must succeed: this proves that the button was pressed and released, so the
  // player staying visible is the controller's decision and not a missed click.
  ASSERT_TRUE(play.click("HideButton"));
  EXPECT_FALSE(p->m_IsHidden);
  EXPECT_TRUE(shown(ui(p).hideButton)) << "nothing happened";
}

TEST_F(ZoneTest, FoodCountsEatingRestoresStaminaAndTheCounterEndsAtZero) {
  ASSERT_NO_FATAL_FAILURE(
      start(room() + playerAt(0, 0) + placed("food", 0, 0.9f, 0) + placed("food", 0, 0.9f, 0.2f),
            "5", 0));
  // The two pieces lie 0.2 apart, both within reach of the standing player, so no walk is needed
  // to take the second.
  ASSERT_TRUE(play.runUntil([&] { return p->m_FoodCount > 0; }, 0.5f));
  EXPECT_EQ(play.find("Donut"), nullptr) << "food is gone at the end of the frame it is taken";
  play.frames(2);
  EXPECT_EQ(p->m_FoodCount, 2);
  EXPECT_EQ(ui(p).foodCountText->text, "2");
  EXPECT_TRUE(shown(ui(p).eatButton));

  // One piece of food restores 25 here: 50 becomes 75.
  p->m_Stamina = 50;
  const int shots = effectShots();
  ASSERT_TRUE(play.click("EatButton"));
  EXPECT_EQ(p->m_FoodCount, 1);
  EXPECT_EQ(p->m_Stamina, 75);
  EXPECT_EQ(effectShots(), shots + 1) << "the eat sound";
  EXPECT_EQ(ui(p).foodCountText->text, "1");
  EXPECT_TRUE(shown(ui(p).eatButton));

  // Chosen so that one more piece overshoots the maximum: 90 + 25 = 115. A click steps no frame,
  // so the raw sum can be read before the next frame brings it down to 100.
  p->m_Stamina = 90;
  ASSERT_TRUE(play.click("EatButton"));
  EXPECT_EQ(p->m_Stamina, 115) << "no clamp when eating";
  play.frames(1);
  EXPECT_EQ(p->m_Stamina, 100) << "the next frame clamps to the maximum";
  EXPECT_EQ(p->m_FoodCount, 0);
  EXPECT_FALSE(shown(ui(p).eatButton));
  EXPECT_EQ(ui(p).foodCountText->text, "0");

  // Eating with nothing to eat changes only the counter text.
  ui(p).foodCountText->text = "x";
  // EatFood is called directly below because the eat button is hidden at a count of zero and a
  // click would find nothing to press. The \"x\" put in the counter shows that the text is really
  // written again.
  const float stamina = p->m_Stamina;
  p->EatFood();
  EXPECT_EQ(p->m_FoodCount, 0);
  EXPECT_EQ(p->m_Stamina, stamina);
  EXPECT_EQ(ui(p).foodCountText->text, "0");
}

// The zone offers the button only with the item and only until it is used;
// leaving hides it.
TEST_F(ZoneTest, ActivateButtonNeedsTheItemAndOnlyUntilUsed) {
  // Player, zone and item are set well apart, so that each walk below reaches one of them at a
  // time.
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, -5) + placed("activate_zone", 0, 0, 5) +
                                placed("item_for_activate", 8, 0.9f, 0)));
  GameObject* button = ui(p).activateButton;

  moveTo(0, 5);
  EXPECT_FALSE(shown(button)) << "no item yet";
  moveTo(8, 0);
  ASSERT_TRUE(p->m_HasActivationItem);
  moveTo(0, 5);
  EXPECT_TRUE(shown(button));
  moveTo(0, -5);
  EXPECT_FALSE(shown(button)) << "leaving the zone hides it";
  moveTo(0, 5);
  ASSERT_TRUE(shown(button));

  ASSERT_TRUE(play.click("ActivateButton"));
  EXPECT_TRUE(p->m_ObjectActivated);
  EXPECT_FALSE(shown(button));
  EXPECT_FALSE(p->m_LevelWon) << "level 5 is not won by the activate button";
  // Going out and in again makes a fresh entry. Merely standing in the zone could not tell a
  // used-up zone from one that offers its button only on entry.
  moveTo(0, -5);
  moveTo(0, 5);
  EXPECT_FALSE(shown(button)) << "used once, never offered again";
}

// Deactivating switches the target off everywhere and wins only levels 9 and 11.
TEST(ZoneDeactivate, DeactivatingWinsOnlyLevelsNineAndEleven) {
  const std::string scene = room() + playerAt(0, -5, "CeilingFan") +
                            placed("deactivate_zone", 0, 0, 5) +
                            placed("item_for_disactivate", 8, 0.9f, 0) +
                            rooms::box("CeilingFan", 3, 2, 3, 0.3f, 0.3f, 0.3f);
  // The first entry spells out std::pair to give the list its element type; the braced entries
  // after it are converted to that type.
  for (const auto& [level, wins] :
       {std::pair{"9", true}, {"11", true}, {"5", false}, {"2", false}}) {
    SCOPED_TRACE(level);
    Level t;
    ASSERT_NO_FATAL_FAILURE(t.start(scene, level));
    FirstPersonController* p = t.p;
    // The pointer is taken while the fan is still on, so the later check needs no lookup by name
    // of an object that has been switched off.
    GameObject* fan = t.play.find("CeilingFan");
    ASSERT_NE(fan, nullptr);
    ASSERT_EQ(p->m_DeactivationTarget, fan);
    t.moveTo(0, 5);
    EXPECT_FALSE(t.shown(ui(p).disActivateButton)) << "no item yet";
    t.moveTo(8, 0);
    t.moveTo(0, 5);
    ASSERT_TRUE(t.shown(ui(p).disActivateButton));
    ASSERT_TRUE(t.play.click("DisActivateButton"));
    EXPECT_TRUE(p->m_ObjectDeactivated);
    EXPECT_FALSE(fan->activeSelf()) << "the target is switched off";
    EXPECT_FALSE(t.shown(ui(p).disActivateButton));
    EXPECT_EQ(p->m_LevelWon, wins);
    t.moveTo(0, -5);
    t.moveTo(0, 5);
    EXPECT_FALSE(t.shown(ui(p).disActivateButton)) << "used once, never offered again";
  }
}

// Hiding: the hiding view takes over, the play-time elements 1-4, 6 and 7
// go and come back, hudElement5 is left alone, and the hide button does not
// come back until the player walks out of the bed zone and in again.
TEST_F(ZoneTest, HideAndLeaveHiding) {
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(0, -5) + placed("bed", 0, 0, 2)));
  Camera* own = p->m_PlayerCamera;
  ASSERT_EQ(Camera::main(play.engine().scenes()), own);
  EXPECT_FALSE(shown(ui(p).hideButton));
  // A click returns false when no interactable button has that name, so this also proves that
  // hiding cannot be started from outside the zone.
  EXPECT_FALSE(play.click("HideButton"));

  moveTo(1.0f, 2);
  ASSERT_TRUE(shown(ui(p).hideButton));
  ASSERT_NE(p->m_HidingPlace, nullptr);
  HidingCam* place = p->m_HidingPlace;
  ASSERT_NE(place->hideCamera, nullptr);
  EXPECT_FALSE(place->hideCamera->activeSelf()) << "the rig is hidden until the player hides";

  // hudElement5 is left out because it is checked separately, against the state the test itself
  // gives it.
  GameObject* const hud[] = {ui(p).hudElement1, ui(p).hudElement2, ui(p).hudElement3,
                             ui(p).hudElement4, ui(p).hudElement6, ui(p).hudElement7};
  for (GameObject* o : hud) ASSERT_TRUE(shown(o));
  // Off before hiding and, further down, on before leaving: the reverse of what happens to the
  // other elements. The checks would therefore catch hiding that switches it on or leaving that
  // switches it off.
  ui(p).hudElement5->setActive(false);
  // With time stopped first, the scale of 1 read after the click can only come from hiding. The
  // same is done again before leaving.
  play.engine().time().setTimeScale(0);

  ASSERT_TRUE(play.click("HideButton"));
  EXPECT_TRUE(p->m_IsHidden);
  EXPECT_EQ(play.engine().time().timeScale(), 1);
  EXPECT_TRUE(place->hideCamera->activeSelf());
  EXPECT_EQ(Camera::main(play.engine().scenes()), place->hideCamera->getComponent<Camera>())
      << "the hiding view draws the main view";
  for (GameObject* o : hud) EXPECT_FALSE(shown(o));
  EXPECT_FALSE(shown(ui(p).hudElement5)) << "left as it was";
  EXPECT_TRUE(shown(ui(p).unHideButton));
  EXPECT_FALSE(shown(ui(p).hideButton));

  ui(p).hudElement5->setActive(true);
  play.engine().time().setTimeScale(0);
  ASSERT_TRUE(play.click("UnHideButton"));
  EXPECT_FALSE(p->m_IsHidden);
  EXPECT_EQ(play.engine().time().timeScale(), 1);
  EXPECT_FALSE(place->hideCamera->activeSelf());
  EXPECT_EQ(Camera::main(play.engine().scenes()), own) << "the player's own view is back";
  for (GameObject* o : hud) EXPECT_TRUE(shown(o));
  EXPECT_TRUE(shown(ui(p).hudElement5)) << "left as it was";
  EXPECT_FALSE(shown(ui(p).unHideButton));
  EXPECT_FALSE(shown(ui(p).hideButton)) << "not offered again while still in the zone";
  // A few more frames in the zone, in case the button were offered again by a later update and not
  // by the click itself.
  play.frames(5);
  EXPECT_FALSE(shown(ui(p).hideButton));

  // Walking out of the zone while hiding keeps the hiding place.
  p->Hide();
  // The hide above was a direct call because the button is not offered at this point. The same
  // walk at the end of the test, made while not hiding, has the opposite effect on the place.
  moveTo(0, -5);
  EXPECT_EQ(p->m_HidingPlace, place);
  EXPECT_TRUE(p->m_IsHidden);
  p->UnHide();
  EXPECT_FALSE(p->m_IsHidden);
  EXPECT_EQ(Camera::main(play.engine().scenes()), own);

  moveTo(1.0f, 2);
  EXPECT_TRUE(shown(ui(p).hideButton)) << "walking in again offers it";
  EXPECT_EQ(p->m_HidingPlace, place);
  moveTo(0, -5);
  EXPECT_FALSE(shown(ui(p).hideButton));
  EXPECT_EQ(p->m_HidingPlace, nullptr) << "leaving while not hiding clears the place";
}

// Swipe 20 at sensitivity 10 turns the view 10 degrees; the view turns a
// full circle (no limit), only about the vertical, and keeps turning while
// hidden once the first hide has set its gain.
TEST_F(ZoneTest, HidingViewTurnsSidewaysOnly) {
  // The player starts inside the bed zone, so the hiding place is known without a walk.
  ASSERT_NO_FATAL_FAILURE(start(room() + playerAt(1.0f, 2) + placed("bed", 0, 0, 2)));
  HidingCam* place = p->m_HidingPlace;
  ASSERT_NE(place, nullptr);
  Transform& rig = place->hideCamera->transform();
  const Quat rest = rig.localRotation();

  play.holdSwipe({20, 0});
  play.frames(3);
  // Multiplying by the inverse of the rest rotation leaves only what was added since; its angle is
  // near zero if the rig has not moved.
  EXPECT_LT(glm::angle(rig.localRotation() * glm::inverse(rest)), 1e-4f)
      << "no gain before the first hide";

  ASSERT_TRUE(play.click("HideButton"));
  EXPECT_EQ(place->lookSensitivity, 10);
  // Read after the click but before any further frame, so the first hidden frame is measured from
  // here.
  const float yaw0 = yawOf(rig);
  play.frames(1);
  EXPECT_NEAR(yawOf(rig) - yaw0, 10, 1e-3);
  EXPECT_NEAR(rig.forward().y, 0, 1e-5) << "no pitch: the view turns sideways only";
  // With the frame above this makes 36 frames of 10 degrees, 360 in all, so the heading must be
  // back at yaw0.
  play.frames(35);
  EXPECT_NEAR(yawOf(rig), yaw0, 1e-2) << "a full circle";

  ASSERT_TRUE(play.click("UnHideButton"));
  play.frames(1);
  EXPECT_NEAR(yawOf(rig) - yaw0, 10, 1e-2) << "the hidden rig keeps turning";
  // The swipe is let go before the switch to the joystick, so that only the axis can turn the view
  // in the last check.
  play.holdSwipe({0, 0});

  RunValues::controlType = 1;
  const float yaw1 = yawOf(rig);
  play.holdAxis("Horizontal1", 1);
  play.frames(1);
  EXPECT_NEAR(yawOf(rig) - yaw1, 10, 1e-3) << "joystick: full deflection, gain degrees a frame";
}

// On a desktop one key presses whichever context button is shown.
TEST_F(ZoneTest, UseKeyPressesTheShownContextButton) {
  ASSERT_NO_FATAL_FAILURE(
      start(room() + playerAt(0, -5) + placed("bed", 0, 0, 2) + placed("food", 6, 0.9f, -5)));
  // The food is collected first, so that the eat button is also on offer in the bed zone and the
  // key has to choose between the two.
  moveTo(6, -5);
  ASSERT_EQ(p->m_FoodCount, 1);
  moveTo(1.0f, 2);
  ASSERT_TRUE(shown(ui(p).hideButton));

  // One frame with the key down and one with it up, so that the next call counts as a new press
  // and not as a key still held.
  auto useKey = [&] {
    play.keyDown("e");
    play.frames(1);
    play.keyUp("e");
    play.frames(1);
  };
  useKey();
  EXPECT_TRUE(p->m_IsHidden) << "hide before eat";
  EXPECT_EQ(p->m_FoodCount, 1);
  useKey();
  EXPECT_FALSE(p->m_IsHidden) << "leave hiding";
  // After leaving hiding, the hide button stays away while the player remains in the zone, which
  // leaves eating as the action for the same key.
  useKey();
  EXPECT_EQ(p->m_FoodCount, 0) << "with nothing else offered, eat";
}

}  // namespace
}  // namespace nl::testing
