/*
 * Checks how controller text becomes an AnimatorController: a good file read field by field, a
 * table of mistakes with the place each is reported at, and the shipped controllers. The first two
 * parse strings directly, while the last goes through the asset library as the game does. A failed
 * parse gives no controller and puts the reason in the result's error.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace nl {
namespace {

// Holds each form the first test looks up: a parameter as a bare type or as a table with a
// default, and conditions as a flag, a comparison, an equality and a trigger. The transitions
// leave from a named state, from "any" and on an exit time alone.
const char* kGood = R"(
[parameters]
Open = "bool"
Speed = { type = "float", default = 1.5 }
Hit = "trigger"
Mode = "int"

[clips.swing]
length = 1
loop = false
tracks = [{ path = "Hinge", rotation = [[0, 0, 0, 0], [1, 0, 90, 0]] }]

[[layers]]
name = "Base"
default = "Closed"
states = [{ name = "Closed" }, { name = "Open", clip = "swing", speedParameter = "Speed" }]
transitions = [
  { from = "Closed", to = "Open", when = ["Open", "Speed > 1", "Mode == 2"], duration = 0.2 },
  { from = "any", to = "Closed", when = ["Hit"] },
  { from = "Open", to = "Closed", exitTime = 1 },
]
)";

TEST(ControllerLoader, ReadsParametersClipsStatesAndTransitions) {
  ControllerResult r = parseAnimatorController(kGood, "good.toml");
  ASSERT_TRUE(r.controller) << r.error;
  const AnimatorController& c = *r.controller;
  // The sizes are asserted, not just expected, because the lines below index into these lists.
  ASSERT_EQ(c.parameters.size(), 4u);
  EXPECT_EQ(c.parameters[c.findParameter("Speed")].defaultValue, 1.5f);
  ASSERT_EQ(c.layers.size(), 1u);
  const AnimLayer& l = c.layers[0];
  EXPECT_EQ(l.defaultState, 0);
  // States refer to clips by index, the same one findClip returns.
  EXPECT_EQ(l.states[1].clip, c.findClip("swing"));
  ASSERT_EQ(l.transitions.size(), 3u);
  EXPECT_EQ(l.transitions[0].conditions.size(), 3u);
  EXPECT_EQ(l.transitions[0].conditions[2].op, ConditionOp::Equals);
  // "any" is stored as a marker value and not as the index of a state.
  EXPECT_EQ(l.transitions[1].from, AnimTransition::kAnyState);
  EXPECT_EQ(l.transitions[1].conditions[0].op, ConditionOp::Trigger);
  EXPECT_EQ(l.transitions[2].exitTime, 1.0f);
}

TEST(ControllerLoader, MistakesNameFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Columns point at the offending value, even for an unknown key: in "state = []" that is column
  // 9. A transition with neither conditions nor exit time is reported at its opening brace, column
  // 16. For broken syntax just the line is fixed here, not the parser's wording.
  const Case cases[] = {
      {"[[layers]]\nname = \"B\"\nstates = [{ name = \"A\" }]\ntransitions = [{ from = \"A\", to "
       "= \"Z\", when = [\"X\"] }]\n",
       "bad.toml:4:35: unknown state 'Z' in layer 'B'"},
      {"[parameters]\nS = \"float\"\n[[layers]]\nname = \"B\"\nstates = [{ name = \"A\" }, { name "
       "= "
       "\"C\" }]\ntransitions = [{ from = \"A\", to = \"C\", when = [\"S\"] }]\n",
       "bad.toml:6:48: parameter 'S' cannot be used as a flag"},
      {"[[layers]]\nname = \"B\"\nstates = [{ name = \"A\", clip = \"nope\" }]\n",
       "bad.toml:3:32: unknown clip 'nope'"},
      {"[clips.c]\nlength = 1\ntracks = [{ path = \"X\", rotation = [[0.5, 0, 0, 0], [0.2, 0, 0, "
       "0]] }]\n",
       "bad.toml:3:53: key times must increase"},
      {"[[layers]]\nname = \"B\"\nstate = []\n", "bad.toml:3:9: unknown key 'state'"},
      {"[[layers]\n", "bad.toml:1:"},
      {"[bones]\nRightPaw = \"X\"\n[[layers]]\nname = \"B\"\nstates = [{ name = \"A\" }]\n",
       "bad.toml:2:12: 'RightPaw' is not a humanoid bone name"},
      {"[[layers]]\nname = \"B\"\nstates = [{ name = \"A\" }]\ntransitions = [{ from = \"A\", to = "
       "\"A\" }]\n",
       "bad.toml:4:16: a transition needs 'when' conditions or an 'exitTime'"},
  };
  for (const Case& c : cases) {
    ControllerResult r = parseAnimatorController(c.text, "bad.toml");
    EXPECT_FALSE(r.controller) << c.text;
    // rfind from position 0 tests for a prefix, so a message may go on after the expected text.
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << "got: " << r.error;
  }
}

TEST(ControllerLoader, ShippedControllersLoadWithTheNamesTheGameUses) {
  AssetLibrary lib;
  registerAnimationAssets(lib, testing::contentDir());
  struct Need {
    const char* controller;
    std::vector<const char*> parameters;
    std::vector<const char*> states;
  };
  // Names that code looks up by string; renaming one in a controller file fails here. States are
  // sought in the first layer only.
  const Need needs[] = {
      {"door", {"OpenDoor"}, {"Shut", "Open", "Closed"}},
      {"enemy", {"WalkSpeed", "Dizzy"}, {"Idle", "Walk", "Run", "Dizzy"}},
      {"horse", {"HorseFear"}, {"Stand", "Rear"}},
      {"humanoid_locomotion",
       {"Speed", "AngularSpeed", "Direction", "shoot"},
       {"Locomotion.Idle", "Locomotion.TurnOnSpot", "Locomotion.PlantNTurnLeft",
        "Locomotion.PlantNTurnRight", "Locomotion.WalkRun"}},
  };
  for (const Need& n : needs) {
    AssetResult r = lib.load("animator", n.controller);
    ASSERT_TRUE(r.asset) << r.error;
    // The reference cast throws if the asset is of another type, which fails the test.
    auto& c = dynamic_cast<AnimatorController&>(*r.asset);
    for (const char* p : n.parameters) EXPECT_GE(c.findParameter(p), 0) << n.controller << " " << p;
    for (const char* s : n.states)
      EXPECT_GE(c.layers[0].findState(s), 0) << n.controller << " " << s;
  }
  // A name that climbs out of the controllers' directory must give no asset.
  EXPECT_FALSE(lib.load("animator", "../audio/caught").asset);
}

}  // namespace
}  // namespace nl
