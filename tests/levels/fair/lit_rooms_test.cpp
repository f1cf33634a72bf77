// Every room of every house has a lamp: a light, shown when the level
// starts, that stands in the room on its storey. A room is the floor and
// stair cells of a storey joined without crossing a wall, door or window;
// floor that reaches the plan's edge is outside (a porch) and needs none.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../level_fixture.h"
#include "platform/core/transform.h"
#include "platform/house/house_builder.h"
#include "platform/render/light.h"

namespace nl {
namespace {

using namespace level_test;

class LitRooms : public LevelFixture, public ::testing::WithParamInterface<int> {};

// Any character not listed here bounds a room, so a new kind of floor or stair cell must be added
// or it will split rooms like a wall.
bool walkable(char ch) {
  return ch == '.' || ch == '<' || ch == '>' || ch == '^' || ch == 'v';
}

TEST_P(LitRooms, EveryRoomHasALamp) {
  ASSERT_EQ(play.load(std::to_string(GetParam())), "");
  const HouseBuilder* house = play.scene().findObjectOfType<HouseBuilder>();
  ASSERT_NE(house, nullptr);
  const auto storeys = house->storeys();
  const HouseDimensions dims = house->dimensions();
  const Vec3 origin = house->transform().position();
  // The longest storey sets the row count for all of them, because the lamp's z is turned into a
  // row with this one number below.
  std::size_t rows = 0;
  for (const auto& s : storeys) rows = std::max(rows, s.size());

  std::vector<Vec3> lamps;
  for (const auto& o : play.scene().objects())
    if (o->activeInHierarchy() && o->getComponent<Light>())
      lamps.push_back(o->transform().position() - origin);

  for (std::size_t s = 0; s < storeys.size(); ++s) {
    const auto& g = storeys[s];
    std::vector<std::vector<bool>> seen(g.size());
    for (std::size_t r = 0; r < g.size(); ++r) seen[r].assign(g[r].size(), false);
    for (std::size_t r0 = 0; r0 < g.size(); ++r0)
      for (std::size_t c0 = 0; c0 < g[r0].size(); ++c0) {
        if (!walkable(g[r0][c0]) || seen[r0][c0]) continue;
        std::vector<std::pair<int, int>> room, todo{{static_cast<int>(r0), static_cast<int>(c0)}};
        // Cells are marked when queued, not when taken out, so none enters the room twice and its
        // size stays a true cell count.
        seen[r0][c0] = true;
        bool outside = false;
        while (!todo.empty()) {
          const auto [r, c] = todo.back();
          todo.pop_back();
          room.emplace_back(r, c);
          for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int rr = r + dr, cc = c + dc;
            // The row is checked before its length is read. Rows may differ in length, so stepping
            // past the end of a shorter one also counts as the plan's edge.
            if (rr < 0 || rr >= static_cast<int>(g.size()) || cc < 0 ||
                cc >= static_cast<int>(g[rr].size())) {
              // The fill goes on after reaching the edge, so that the rest of the porch is marked
              // seen and cannot start again as a room of its own.
              outside = true;
              continue;
            }
            if (!walkable(g[rr][cc]) || seen[rr][cc]) continue;
            seen[rr][cc] = true;
            todo.emplace_back(rr, cc);
          }
        }
        if (outside) continue;
        bool lit = false;
        for (const Vec3& l : lamps) {
          // With storeys 3 m high, a lamp at 2.6 m belongs to storey 0 and one at 3.2 m to storey
          // 1.
          if (static_cast<int>(std::floor(l.y / dims.storeyHeight)) != static_cast<int>(s))
            continue;
          // Cells are centred on whole multiples of the cell size, hence the rounding: with 1 m
          // cells, x = 2.4 falls in column 2.
          const int c = static_cast<int>(std::floor(l.x / dims.cell + 0.5f));
          // Rows run against z, the last at z = 0: with 10 rows and 1 m cells, z = 3 is row 6.
          const int r =
              static_cast<int>(rows) - 1 - static_cast<int>(std::floor(l.z / dims.cell + 0.5f));
          for (const auto& cell : room) lit = lit || (cell.first == r && cell.second == c);
        }
        EXPECT_TRUE(lit) << "level " << GetParam() << ", storey " << s << ": the room at row "
                         << r0 + 1 << ", column " << c0 + 1 << " (" << room.size()
                         << " cells) has no lamp";
      }
  }
}

// The range leaves out its end, so this runs levels 1 to 13.
INSTANTIATE_TEST_SUITE_P(Houses, LitRooms, ::testing::Range(1, 14),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace nl
