// Ambient actors from the real prefab (content/prefabs/ambient_actor.toml)
// in a headless room with a navmesh: the armed draw, the locomotion floats,
// the wander destination and its repeat by scheduled call, the ragdoll toggle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemy/agent.h"
#include "enemy/ragdoll_toggle.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/rigidbody.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

// Both the playthrough and the `Random replay` objects in the tests start from this value. A
// replay predicts the actors' draws only while the two seeds agree.
constexpr std::uint64_t kSeed = 20240611;

// Returns a TOML fragment that starts with a newline, so calls can be joined end to end. The name
// must be unique in a room, because the tests look actors up by it.
std::string actor(const std::string& name, float x, float z) {
  return "\n[[object]]\nname = \"" + name + "\"\nprefab = \"ambient_actor\"\nposition = [" +
         std::to_string(x) + ", 0, " + std::to_string(z) + "]\n";
}

constexpr std::string_view kNavSurface = R"(
[[object]]
name = "NavMesh"
  [[object.component]]
  type = "NavMeshSurface"
)";

Playthrough::Options options() {
  Playthrough::Options o;
  o.seed = kSeed;
  return o;
}

// Runs actors in a real playthrough. A test first calls start(), which builds the scene text and
// loads it, then advances time through `play` and reads the components. The members are destroyed
// in reverse order, so `play` and its scenes go before `nav`.
struct ActorRoom : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play{options()};

  /// Loads the floor, the actors and (with `withNav`) a navmesh.
  void start(const std::string& actors, bool withNav = true) {
    if (withNav) {
      // Navigation is registered before the scene loads, and the mesh is checked after the load.
      // Setting this pointer also tells the destructor that there is a subsystem to remove.
      play.services().navigation = &nav;
      play.engine().addSubsystem(nav);
    }
    std::string text = std::string(rooms::kFloor) + actors;
    if (withNav) text += kNavSurface;
    play.addScene("Ambient", text);
    ASSERT_EQ(play.load("Ambient"), "");
    if (withNav) {
      ASSERT_TRUE(nav.hasMesh());
    }
  }
  ~ActorRoom() override {
    // The destructor body runs while both members are still alive, so the engine can let go of
    // `nav` here. A room started without a navmesh skips this.
    if (play.services().navigation) play.engine().removeSubsystem(nav);
  }
  Agent& agentOf(std::string_view name) {
    Agent* a = play.get<Agent>(name);
    EXPECT_NE(a, nullptr) << name;
    return *a;
  }
};

TEST_F(ActorRoom, AboutHalfAreArmedAndArmedOnesHoldTheWeaponInTheRightHand) {
  // No navmesh here: the draws are the same without one, and many actors fit.
  constexpr int kActors = 160;
  std::string text;
  // Lays the actors out in rows of 16, 1 m apart in x and 2 m in z. Actor 37 has column 5 and row
  // 2, so it stands at x = -3, z = -5.
  for (int i = 0; i < kActors; ++i)
    text += actor("A" + std::to_string(i), static_cast<float>(i % 16) - 8,
                  static_cast<float>(i / 16) * 2 - 9);
  start(text, false);
  play.frames(1);

  // Each actor draws its avoidance priority, the armed draw, then the wander
  // radius and point, in that order: replaying the seed counts the armed.
  Random replay(kSeed);
  int expectedArmed = 0;
  for (int i = 0; i < kActors; ++i) {
    // The results of this and the last two draws are thrown away, but the calls must stay: they
    // keep the replay in step with the actors. Leaving one out would shift the armed draw of the
    // actors that follow.
    replay.range(0, 100);
    if (replay.range(0, 100) >= 51) ++expectedArmed;
    replay.range(5, 60);
    replay.insideUnitSphere();
  }
  int armed = 0;
  for (int i = 0; i < kActors; ++i) {
    Agent& a = agentOf("A" + std::to_string(i));
    Transform* hand = a.animator->boneTransform(HumanBone::RightHand);
    ASSERT_NE(hand, nullptr);
    Transform* weapon = hand->find("AmbientWeapon");
    // The flag, the weight of layer 1 and the weapon under the hand must agree: armed means weight
    // 1 and a weapon, unarmed means weight 0 and none.
    if (a.isArmed) {
      ++armed;
      EXPECT_FLOAT_EQ(a.animator->layerWeight(1), 1);
      ASSERT_NE(weapon, nullptr);
      EXPECT_NEAR(glm::length(weapon->localPosition()), 0, 1e-5f);
      // The weapon is a child of the hand, yet its local rotation is expected to contain the
      // hand's own local rotation as well, followed by -90 degrees about x.
      const Quat want = hand->localRotation() * angleAxis(-90, Vec3(1, 0, 0));
      // A quaternion and its negative are the same rotation, so the absolute dot product is
      // compared with 1.
      EXPECT_NEAR(std::abs(glm::dot(weapon->localRotation(), want)), 1, 1e-5f);
    } else {
      EXPECT_FLOAT_EQ(a.animator->layerWeight(1), 0);
      EXPECT_EQ(weapon, nullptr);
    }
    EXPECT_FALSE(a.agent->updateRotation()) << "the animation turns the body";
  }
  EXPECT_EQ(armed, expectedArmed);
  // The exact count is checked above; this checks the share itself. With 160 actors the tolerance
  // admits 60 to 97 armed, about three standard deviations either side of 0.49.
  EXPECT_NEAR(static_cast<double>(armed) / kActors, 0.49, 0.12);
}

TEST_F(ActorRoom, WanderPicksTheNearestMeshPointOfTheDrawnCandidate) {
  start(actor("Walker", 2, -3));
  Agent& a = agentOf("Walker");
  play.frames(1);

  // The one actor's draws: priority, armed, radius, point.
  Random replay(kSeed);
  // With a single actor in the room the replay lines up from its first draw, so the priority can
  // be compared directly. The armed draw after it is consumed only to reach the radius.
  const int priority = replay.range(0, 100);
  replay.range(0, 100);
  const float r = static_cast<float>(replay.range(5, 60));
  const Vec3 u = replay.insideUnitSphere();
  const Vec3 at(2, 0, -3);
  // Height ignores u.y: it is twice the actor's own y, which is 0 on this floor. Only x and z are
  // scattered, by up to r.
  const Vec3 candidate(at.x + r * u.x, 2 * at.y, at.z + r * u.z);
  // The radius serves twice, first to scale the random point and then as the search distance for
  // the mesh point.
  const std::optional<Vec3> expected = nav.samplePosition(candidate, r, 1);
  ASSERT_TRUE(expected.has_value());

  EXPECT_EQ(a.agent->avoidancePriority(), priority);
  EXPECT_FALSE(a.hasArrived);
  EXPECT_NEAR(glm::distance(a.agent->destination(), *expected), 0, 0.05f);
}

TEST_F(ActorRoom, AnArrivedAgentStopsThenWandersOnWithinFourSeconds) {
  start(actor("Walker", 0, 0));
  Agent& a = agentOf("Walker");
  play.frames(2);
  // Take the path away: with nothing left to walk the agent has arrived.
  a.agent->resetPath();
  play.frames(1);
  ASSERT_TRUE(a.hasArrived);
  EXPECT_FLOAT_EQ(a.animator->getFloat("Speed"), 0) << "idle: speed is set at once";

  int frames = 0;
  // The 300-frame cap ends the loop if the agent never sets off again, so the expectation below
  // fails instead of the test hanging.
  while (a.hasArrived && frames < 300) {
    play.frames(1);
    ++frames;
  }
  EXPECT_FALSE(a.hasArrived) << "the scheduled SetRandomDestination ran";
  EXPECT_LE(static_cast<float>(frames) * play.frameTime(), Agent::kMaxWait + 0.05f);
  // Either state will do, as a path that has just been requested may still be pending on this
  // frame.
  EXPECT_TRUE(a.agent->hasPath() || a.agent->pathPending());

  // And it walks: root motion carries it along the new path.
  const Vec3 from = a.transform().position();
  play.seconds(3);
  EXPECT_GT(glm::distance(a.transform().position(), from), 0.5f);
}

TEST_F(ActorRoom, LocomotionFloatsFollowTheStateTheyDrive) {
  start(actor("Walker", 0, 0));
  Agent& a = agentOf("Walker");
  play.frames(1);
  Animator& anim = *a.animator;
  // These two preconditions matter: the floats are set at once only in idle and outside a
  // transition, so a blend here would make the exact comparisons fail.
  ASSERT_TRUE(anim.isInState(0, "Locomotion.Idle"));
  ASSERT_FALSE(anim.isInTransition(0));
  // Idle, not turning, not blending: every float is set at once.
  a.locomotion->Drive(1.5f, 40);
  EXPECT_FLOAT_EQ(anim.getFloat("Speed"), 1.5f);
  // The turn rate comes out at five times the angle passed in: 40 gives 200.
  EXPECT_FLOAT_EQ(anim.getFloat("AngularSpeed"), 200);
  EXPECT_FLOAT_EQ(anim.getFloat("Direction"), 40);

  // Walking: speed and turn rate ease rather than jump.
  a.gameObject().getComponent<Agent>()->setEnabled(false);
  play.seconds(1);
  ASSERT_TRUE(anim.isInState(0, "Locomotion.WalkRun") && !anim.isInTransition(0))
      << anim.currentStateName(0);
  a.locomotion->Drive(0.5f, 0);
  // Speed must lie strictly between the old 1.5 and the requested 0.5, and AngularSpeed must still
  // be on its way down from 200. A jump would land exactly on the target and fail.
  EXPECT_GT(anim.getFloat("Speed"), 0.5f);
  EXPECT_LT(anim.getFloat("Speed"), 1.5f);
  EXPECT_GT(anim.getFloat("AngularSpeed"), 0);
  EXPECT_FLOAT_EQ(anim.getFloat("Direction"), 0) << "not turning: the heading is set at once";
}

TEST_F(ActorRoom, RPutsTheActorInRagdollAndBackToAnimated) {
  start(actor("Walker", 0, 0));
  play.frames(2);
  GameObject& o = *play.find("Walker");
  auto& toggle = *o.getComponent<RagdollToggle>();
  auto* anim = o.getComponent<Animator>();
  auto* nav = o.getComponent<NavMeshAgent>();
  auto* agent = o.getComponent<Agent>();
  std::vector<Rigidbody*> bodies;
  for (Transform* part : toggle.bodyParts)
    if (auto* rb = part->gameObject().getComponent<Rigidbody>()) bodies.push_back(rb);
  // Stops the test if bodies are missing; with an empty list the loops below would pass without
  // checking anything.
  ASSERT_EQ(bodies.size(), 6u) << "spine, head, arms and legs";

  // Used before the first press and after the second, so the return has to restore the full
  // starting state. `when` tells the two apart in failure messages.
  auto expectAnimated = [&](const char* when) {
    EXPECT_FALSE(toggle.isRagdoll) << when;
    EXPECT_TRUE(anim->enabled() && nav->enabled() && agent->enabled()) << when;
    for (Rigidbody* rb : bodies) {
      EXPECT_TRUE(rb->isKinematic()) << when << ": " << rb->gameObject().name();
      EXPECT_FALSE(rb->detectCollisions()) << when << ": " << rb->gameObject().name();
    }
  };
  expectAnimated("at start");

  // The key is held for one frame and released for another, so the later press counts as a new one
  // and toggles once.
  play.keyDown("r");
  play.frames(1);
  play.keyUp("r");
  play.frames(1);
  EXPECT_TRUE(toggle.isRagdoll);
  // The negated `or` requires all three components to be off.
  EXPECT_FALSE(anim->enabled() || nav->enabled() || agent->enabled());
  for (Rigidbody* rb : bodies) {
    EXPECT_FALSE(rb->isKinematic()) << rb->gameObject().name();
    EXPECT_TRUE(rb->detectCollisions()) << rb->gameObject().name();
    EXPECT_FLOAT_EQ(rb->drag(), 1);
  }
  // Taken after the switch to ragdoll, so the drop measured two seconds later comes from the loose
  // bodies and not from the animation.
  const float headBefore = play.find("Walker/Hips/Spine/Head")->transform().position().y;
  play.seconds(2);
  EXPECT_LT(play.find("Walker/Hips/Spine/Head")->transform().position().y, headBefore)
      << "the loose head has fallen";

  play.keyDown("r");
  play.frames(1);
  play.keyUp("r");
  play.frames(1);
  expectAnimated("after R twice");
}

}  // namespace
}  // namespace nl
