#include <gtest/gtest.h>

#include <cmath>

#include "platform/house/floor_plan.h"

namespace nl {
namespace {

int count(const HousePlan& p, PlanBox::Part part) {
  int n = 0;
  for (const PlanBox& b : p.boxes) n += b.part == part;
  return n;
}

TEST(FloorPlan, MergesCellsIntoFewBoxes) {
  HousePlan plan;
  ASSERT_EQ(buildHousePlan({{"#####",  //
                             "#...#",  //
                             "#...D",  //
                             "#...W",  //
                             "#####"}},
                           {}, plan),
            "");
  EXPECT_EQ(count(plan, PlanBox::Part::Floor), 1) << "one slab under the whole house";
  EXPECT_LE(count(plan, PlanBox::Part::Wall), 4) << "runs of wall merge";
  EXPECT_EQ(count(plan, PlanBox::Part::Sill), 1);
  EXPECT_EQ(count(plan, PlanBox::Part::Lintel), 2) << "over the door and the window";
  EXPECT_EQ(count(plan, PlanBox::Part::Ceiling), 1);
  for (const PlanBox& b : plan.boxes)
    if (b.part == PlanBox::Part::Floor) {
      EXPECT_EQ(b.size, Vec3(5, 0.2f, 5));
      EXPECT_NEAR(b.center.y, -0.1f, 1e-6);
    }
}

TEST(FloorPlan, StairsClimbToTheNextStorey) {
  HousePlan plan;
  ASSERT_EQ(buildHousePlan({{"......",  //
                             ">>>>.."},
                            {"......",  //
                             "    .."}},
                           {}, plan),
            "");
  ASSERT_EQ(plan.flights.size(), 1u);
  const PlanFlight& f = plan.flights[0];
  EXPECT_NEAR(f.start.x, -0.5f, 1e-5);
  EXPECT_NEAR(f.start.y, 0, 1e-5);
  EXPECT_NEAR(f.end.x, 3.5f, 1e-5);
  EXPECT_NEAR(f.end.y, 3, 1e-5);
  EXPECT_NEAR(f.start.z, 0, 1e-5) << "the last row sits at z = 0";
  EXPECT_EQ(f.width, 1.0f);
}

// The outside skin goes on the outer faces only: not on an inner wall, not
// round a stairwell (empty, but inside), and on the walls behind a porch
// (floor cells outside); above a door and round a window it covers only the
// wall that is there. Windows get a frame of four pieces.
TEST(FloorPlan, FacadesCoverTheOutsideOnly) {
  HousePlan plan;
  ASSERT_EQ(buildHousePlan({{"######",  //
                             "#>>#.#",  //
                             "#...DW",  //
                             "##D###",  //
                             " ...  "},
                            {"######",  //
                             "#  ..#",  //
                             "#....#",  //
                             "######",  //
                             "      "}},
                           {}, plan),
            "");
  // Outer faces of the walls: x = -0.5 and 5.5, z = 0.5 (row 3) and 4.5 (row 0).
  int facades = 0, frames = 0;
  bool south = false, overDoor = false;
  for (const PlanBox& b : plan.trim) {
    if (b.part == PlanBox::Part::Frame) {
      ++frames;
      continue;
    }
    ++facades;
    const bool outside =
        b.center.x < -0.5f || b.center.x > 5.5f || b.center.z < 0.5f || b.center.z > 4.5f;
    EXPECT_TRUE(outside) << "a facade inside the house at " << b.center.x << ", " << b.center.z;
    south = south || b.center.z < 0.5f;
    // The window at row 2, column 5: its skins leave the opening (0.9 to 2.1 m) open.
    if (b.center.x > 5.5f && std::abs(b.center.z - 2) < 0.01f && b.center.y < 3) {
      EXPECT_TRUE(b.center.y + b.size.y / 2 <= 0.9f + 1e-4f ||
                  b.center.y - b.size.y / 2 >= 2.1f - 1e-4f);
    }
    overDoor = overDoor || b.center.y - b.size.y / 2 >= 2.2f - 1e-4f;
  }
  EXPECT_GT(facades, 8);
  EXPECT_TRUE(south) << "the wall behind the porch";
  EXPECT_TRUE(overDoor);
  EXPECT_EQ(frames, 4);
  for (const PlanBox& b : plan.boxes)
    EXPECT_NE(b.part, PlanBox::Part::Facade) << "facades have no collider";
}

TEST(FloorPlan, ErrorsNameTheCell) {
  struct Case {
    std::vector<std::vector<std::string>> storeys;
    const char* error;
  } cases[] = {
      {{{"..", ".x"}}, "storey 0, row 2, column 2: unknown plan character 'x'"},
      {{{">."}}, "storey 0, row 1, column 1: stairs lead above the top storey"},
  };
  for (const Case& c : cases) {
    HousePlan plan;
    EXPECT_EQ(buildHousePlan(c.storeys, {}, plan), c.error);
    EXPECT_TRUE(plan.boxes.empty());
  }
}

}  // namespace
}  // namespace nl
