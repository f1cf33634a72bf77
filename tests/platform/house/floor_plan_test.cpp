#include <gtest/gtest.h>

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
