/*
 * Turns text floor plans into box geometry, decorative trim and stair flights. buildHousePlan
 * wraps buildPlan, which checks sizes, parses all storeys into grids, then emits each storey's
 * parts from bottom to top. Parsing comes first because the depth of the longest plan fixes the z
 * origin that the storeys share. Solid parts come from mergeRects, while facades depend on the
 * flood fill in outsideCells. Errors travel as strings, with an empty string meaning success.
 */
#include "platform/house/floor_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace nl {

namespace {

using Grid = std::vector<std::vector<Cell>>;

// Returns false for an unknown character and leaves the cell alone. Cells other than stairs set
// only the kind, so the caller passes a fresh Cell whose climb is still zero. The second climb
// component is z, so '^' climbs towards earlier rows.
bool parseCell(char ch, Cell& c) {
  switch (ch) {
    case ' ':
      c.kind = CellKind::Empty;
      return true;
    case '.':
      c.kind = CellKind::Floor;
      return true;
    case '#':
      c.kind = CellKind::Wall;
      return true;
    case 'D':
      c.kind = CellKind::Door;
      return true;
    case 'W':
    case 'G':
      c.kind = CellKind::Window;
      return true;
    case '>':
      c = {CellKind::Stairs, {1, 0}};
      return true;
    case '<':
      c = {CellKind::Stairs, {-1, 0}};
      return true;
    case '^':
      c = {CellKind::Stairs, {0, 1}};
      return true;
    case 'v':
      c = {CellKind::Stairs, {0, -1}};
      return true;
    default:
      return false;
  }
}

/// Greedy merge of the cells that `take` accepts into rectangles (col, row, w, h).
template <class Pred>
std::vector<std::array<int, 4>> mergeRects(const Grid& g, Pred take) {
  const int rows = static_cast<int>(g.size());
  std::vector<std::vector<bool>> used(g.size());
  // Rows may differ in length, so the marks follow each row's own size.
  for (int r = 0; r < rows; ++r) used[r].assign(g[r].size(), false);
  // Positions off the grid or past a short row's end count as refused, which is what stops the
  // growing loops below.
  auto ok = [&](int r, int c) {
    return r >= 0 && r < rows && c >= 0 && c < static_cast<int>(g[r].size()) && !used[r][c] &&
           take(g[r][c]);
  };
  std::vector<std::array<int, 4>> out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < static_cast<int>(g[r].size()); ++c) {
      if (!ok(r, c)) continue;
      // Grows right as far as possible, then down while the full width still fits. For walls "###"
      // above "#..", the first rectangle is {0, 0, 3, 1}, because row 1 fails at its second cell;
      // the leftover cell becomes {0, 1, 1, 1}.
      int w = 1;
      while (ok(r, c + w)) ++w;
      int h = 1;
      for (;;) {
        bool full = true;
        for (int k = 0; k < w && full; ++k) full = ok(r + h, c + k);
        if (!full) break;
        ++h;
      }
      // Claimed cells are refused from here on, so rectangles do not overlap.
      for (int rr = r; rr < r + h; ++rr)
        for (int cc = c; cc < c + w; ++cc) used[rr][cc] = true;
      out.push_back({c, r, w, h});
    }
  }
  return out;
}

// Cells joined to the plan's edge without crossing a wall, door or window:
// the outside of the house (a porch floor too), as opposed to a room or a
// stairwell inside it.
std::vector<std::vector<bool>> outsideCells(const Grid& g, int cols) {
  const int rows = static_cast<int>(g.size());
  auto empty = [&](int r, int c) {
    // A row shorter than the widest one reads as open ground up to cols.
    if (c >= static_cast<int>(g[r].size())) return true;
    const CellKind k = g[r][c].kind;
    return k != CellKind::Wall && k != CellKind::Door && k != CellKind::Window;
  };
  std::vector<std::vector<bool>> out(g.size(), std::vector<bool>(cols, false));
  std::vector<std::pair<int, int>> todo;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if ((r == 0 || c == 0 || r == rows - 1 || c == cols - 1) && empty(r, c)) {
        // Cells are marked when queued, not when taken out, so none is queued twice.
        out[r][c] = true;
        todo.emplace_back(r, c);
      }
  while (!todo.empty()) {
    auto [r, c] = todo.back();
    todo.pop_back();
    // Only the four side neighbours are visited, so the outside does not leak in between two walls
    // that touch at a corner.
    for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int rr = r + dr, cc = c + dc;
      if (rr < 0 || rr >= rows || cc < 0 || cc >= cols || out[rr][cc] || !empty(rr, cc)) continue;
      out[rr][cc] = true;
      todo.emplace_back(rr, cc);
    }
  }
  return out;
}

}  // namespace

namespace {
std::string buildPlan(const std::vector<std::vector<std::string>>& storeys,
                      const HouseDimensions& d, HousePlan& out, int& fault);
}  // namespace

std::string buildHousePlan(const std::vector<std::vector<std::string>>& storeys,
                           const HouseDimensions& d, HousePlan& out, int* badStorey) {
  out = {};
  int storeyAtFault = 0;
  std::string err = buildPlan(storeys, d, out, storeyAtFault);
  // On success this is just the last storey visited, so it means something only with an error. Too
  // many storeys reports 0.
  if (badStorey) *badStorey = storeyAtFault;
  if (!err.empty()) out = {};
  return err;
}

namespace {

// Sets fault before working on each storey, so an error return inside a loop already carries the
// right index.
std::string buildPlan(const std::vector<std::vector<std::string>>& storeys,
                      const HouseDimensions& d, HousePlan& out, int& fault) {
  if (storeys.size() > kMaxStoreys)
    return fmt::format("a house has at most {} storeys, this one {}", kMaxStoreys, storeys.size());
  // Each storey is checked for size before anything is allocated for it.
  for (size_t s = 0; s < storeys.size(); ++s) {
    fault = static_cast<int>(s);
    if (storeys[s].size() > kMaxPlanCells)
      return fmt::format("storey {}: {} rows; a plan has at most {}", s, storeys[s].size(),
                         kMaxPlanCells);
    for (size_t r = 0; r < storeys[s].size(); ++r)
      if (storeys[s][r].size() > kMaxPlanCells)
        return fmt::format("storey {}, row {}: {} columns; a plan has at most {}", s, r + 1,
                           storeys[s][r].size(), kMaxPlanCells);
  }
  std::vector<Grid> grids;
  size_t maxRows = 0;
  for (size_t s = 0; s < storeys.size(); ++s) {
    fault = static_cast<int>(s);
    Grid g;
    for (size_t r = 0; r < storeys[s].size(); ++r) {
      std::vector<Cell> row;
      for (size_t c = 0; c < storeys[s][r].size(); ++c) {
        Cell cell;
        if (!parseCell(storeys[s][r][c], cell))
          return fmt::format("storey {}, row {}, column {}: unknown plan character '{}'", s, r + 1,
                             c + 1, storeys[s][r][c]);
        row.push_back(cell);
      }
      g.push_back(std::move(row));
    }
    maxRows = std::max(maxRows, g.size());
    grids.push_back(std::move(g));
  }
  // Rows count from the far edge, so every storey shares one origin: the
  // first row of the tallest plan sits at the largest z.
  auto cellX = [&](float col) { return col * d.cell; };
  // Maps a row to the z of its cell centre. With a longest plan of 5 rows and 1 m cells, row 0 is
  // at z 4 and row 4 at z 0; a 3-row storey takes z 4, 3 and 2. Fractional rows and columns are
  // allowed, as centres of merged rectangles need them.
  auto cellZ = [&](float row) { return (static_cast<float>(maxRows) - 1 - row) * d.cell; };

  // Filled separately and moved into out only after the last storey succeeds.
  HousePlan plan;
  for (size_t s = 0; s < grids.size(); ++s) {
    fault = static_cast<int>(s);
    const Grid& g = grids[s];
    const float base = static_cast<float>(s) * d.storeyHeight;  // top of this storey's floor
    // Walls stop a slab short of the next storey. With the default sizes storey 1 has its base at
    // 3.0 and its wall top at 5.8, and the floor of storey 2 fills 5.8 to 6.0.
    const float wallTop = base + d.storeyHeight - d.slab;
    auto addRects = [&](auto take, PlanBox::Part part, float y0, float y1) {
      // Skips a band with no height, such as a lintel over a door as tall as the wall.
      if (y1 <= y0) return;
      for (auto [c, r, w, h] : mergeRects(g, take)) {
        // The centre lies half of (size - 1) past the first cell: column 2 with width 3 covers
        // columns 2 to 4 and centres on 3.
        const Vec3 center(cellX(static_cast<float>(c) + (static_cast<float>(w) - 1) * 0.5f),
                          (y0 + y1) * 0.5f,
                          cellZ(static_cast<float>(r) + (static_cast<float>(h) - 1) * 0.5f));
        plan.boxes.push_back(
            {part, center,
             Vec3(static_cast<float>(w) * d.cell, y1 - y0, static_cast<float>(h) * d.cell)});
      }
    };
    // Floors under everything but empty cells and stairs.
    addRects([](const Cell& c) { return c.kind != CellKind::Empty && c.kind != CellKind::Stairs; },
             PlanBox::Part::Floor, base - d.slab, base);
    addRects([](const Cell& c) { return c.kind == CellKind::Wall; }, PlanBox::Part::Wall, base,
             wallTop);
    addRects([](const Cell& c) { return c.kind == CellKind::Door; }, PlanBox::Part::Lintel,
             base + d.doorHeight, wallTop);
    addRects([](const Cell& c) { return c.kind == CellKind::Window; }, PlanBox::Part::Sill, base,
             base + d.sillHeight);
    addRects([](const Cell& c) { return c.kind == CellKind::Window; }, PlanBox::Part::Lintel,
             base + d.windowTop, wallTop);
    // The top storey gets a ceiling; lower ones are covered by the next floor.
    if (s + 1 == grids.size())
      addRects([](const Cell& c) { return c.kind != CellKind::Empty; }, PlanBox::Part::Ceiling,
               wallTop, wallTop + d.slab);

    // Facades: a skin on each face of a wall, door or window cell that looks
    // onto the outside, runs of plain wall merged. Each skin reaches a skin's
    // thickness past its run, so outer corners close.
    {
      int cols = 0;
      for (const auto& row : g) cols = std::max(cols, static_cast<int>(row.size()));
      const auto outside = outsideCells(g, cols);
      const int rows = static_cast<int>(g.size());
      // Positions beyond the grid count as outside, so a wall on the plan's edge gets a skin too.
      auto isOut = [&](int r, int c) {
        return r < 0 || r >= rows || c < 0 || c >= cols || outside[r][c];
      };
      // Checks only the end of the row; callers must pass a valid row and a column that is not
      // negative.
      auto kindAt = [&](int r, int c) {
        return c < static_cast<int>(g[r].size()) ? g[r][c].kind : CellKind::Empty;
      };
      const bool top = s + 1 == grids.size();
      // Skins also cover the edge of the floor slab, and on the top storey the ceiling's. With two
      // default storeys they span -0.2 to 2.8 and 2.8 to 6.0, meeting without a gap.
      const float low = base - d.slab, high = top ? wallTop + d.slab : wallTop;
      const float t = d.facade;
      // side: 0 +z (row above), 1 -z, 2 +x, 3 -x.
      for (int side = 0; side < 4; ++side) {
        // Rows count against z, so the +z side looks at row - 1, and the offsets below use -dr.
        const int dr = side == 0 ? -1 : side == 1 ? 1 : 0;
        const int dc = side == 2 ? 1 : side == 3 ? -1 : 0;
        const bool alongX = side < 2;
        const int lines = alongX ? rows : cols, cells = alongX ? cols : rows;
        auto skin = [&](int line, float from, float to, float y0, float y1) {
          if (y1 <= y0) return;
          // from and to are both included, hence the + 1: three 1 m cells with a 0.04 skin give
          // 3.08 m.
          const float mid = (from + to) * 0.5f, len = (to - from + 1) * d.cell + 2 * t;
          // Half a cell plus half a skin puts the skin's inner side on the wall's face: 0.52 m
          // from the cell centre for 1 m cells and a 0.04 skin.
          const float fx = alongX ? cellX(mid)
                                  : cellX(static_cast<float>(line)) +
                                        static_cast<float>(dc) * (d.cell + t) * 0.5f;
          const float fz = alongX ? cellZ(static_cast<float>(line)) +
                                        static_cast<float>(-dr) * (d.cell + t) * 0.5f
                                  : cellZ(mid);
          plan.trim.push_back({PlanBox::Part::Facade, Vec3(fx, (y0 + y1) * 0.5f, fz),
                               alongX ? Vec3(len, y1 - y0, t) : Vec3(t, y1 - y0, len),
                               Vec3(static_cast<float>(dc), 0, static_cast<float>(-dr))});
        };
        for (int line = 0; line < lines; ++line) {
          int runStart = -1;
          // Goes one step past the last cell, where nothing is exposed, so a run that reaches the
          // end is still closed.
          for (int k = 0; k <= cells; ++k) {
            const int r = alongX ? line : k, c = alongX ? k : line;
            const bool inside = k < cells;
            const CellKind kind = inside ? kindAt(r, c) : CellKind::Empty;
            const bool exposed = inside && isOut(r + dr, c + dc) && !isOut(r, c);
            const bool wall = exposed && kind == CellKind::Wall;
            if (wall && runStart < 0) runStart = k;
            // Doors, windows and unexposed cells all end a run of wall.
            if (!wall && runStart >= 0) {
              skin(line, static_cast<float>(runStart), static_cast<float>(k - 1), low, high);
              runStart = -1;
            }
            if (!exposed || wall) continue;
            const float kk = static_cast<float>(k);
            if (kind == CellKind::Door) {
              // Around a doorway the skin covers the slab edge below and the part above the
              // opening; windows do the same but start their gap at the sill.
              skin(line, kk, kk, low, base);
              skin(line, kk, kk, base + d.doorHeight, high);
            } else if (kind == CellKind::Window) {
              skin(line, kk, kk, low, base + d.sillHeight);
              skin(line, kk, kk, base + d.windowTop, high);
            }
          }
        }
      }
      // Window frames: jambs, head and sill in the middle of the opening, across it.
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < static_cast<int>(g[r].size()); ++c) {
          if (g[r][c].kind != CellKind::Window) continue;
          auto solid = [&](int rr, int cc) {
            if (rr < 0 || rr >= rows || cc < 0) return false;
            const CellKind k = kindAt(rr, cc);
            return k == CellKind::Wall || k == CellKind::Window || k == CellKind::Door;
          };
          // A solid neighbour to the left or right means the wall runs along x. Without one it is
          // taken to run along z, which is also the result for a window standing alone.
          const bool alongX = solid(r, c - 1) || solid(r, c + 1);
          const float fw = 0.08f, depth = 0.14f, h = d.windowTop - d.sillHeight;
          const Vec3 mid(cellX(static_cast<float>(c)), base + (d.sillHeight + d.windowTop) * 0.5f,
                         cellZ(static_cast<float>(r)));
          const Vec3 along = alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
          const Vec3 across = alongX ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
          auto frame = [&](Vec3 centre, float lenAlong, float height) {
            plan.trim.push_back({PlanBox::Part::Frame, centre,
                                 along * lenAlong + across * depth + Vec3(0, height, 0)});
          };
          // Offsets keep each piece within the opening, its outer edge flush with the border. For
          // a 1 m cell the jambs sit 0.46 m from the middle; for a 1.2 m opening the head and sill
          // sit 0.56 m from it.
          for (float sgn : {-1.0f, 1.0f}) frame(mid + along * (sgn * (d.cell - fw) * 0.5f), fw, h);
          frame(mid + Vec3(0, (h - fw) * 0.5f, 0), d.cell, fw);
          frame(mid - Vec3(0, (h - fw) * 0.5f, 0), d.cell, fw);
        }
    }

    // Flights: runs of stair cells along their climb direction.
    std::vector<std::vector<bool>> seen(g.size());
    for (size_t r = 0; r < g.size(); ++r) seen[r].assign(g[r].size(), false);
    for (int r = 0; r < static_cast<int>(g.size()); ++r) {
      for (int c = 0; c < static_cast<int>(g[r].size()); ++c) {
        const Cell& cell = g[r][c];
        // Cells already taken into an earlier flight are skipped, so a run yields one flight
        // however many cells it has.
        if (cell.kind != CellKind::Stairs || seen[r][c]) continue;
        if (s + 1 >= grids.size())
          return fmt::format("storey {}, row {}, column {}: stairs lead above the top storey", s,
                             r + 1, c + 1);
        // Walk back to the bottom of the run, then forward to its top.
        const int dc = static_cast<int>(cell.climb.x), dr = -static_cast<int>(cell.climb.y);
        // Requires the same climb direction too, so two flights that touch but climb differently
        // stay apart.
        auto same = [&](int rr, int cc) {
          return rr >= 0 && rr < static_cast<int>(g.size()) && cc >= 0 &&
                 cc < static_cast<int>(g[rr].size()) && g[rr][cc].kind == CellKind::Stairs &&
                 g[rr][cc].climb == cell.climb;
        };
        int r0 = r, c0 = c;
        while (same(r0 - dr, c0 - dc)) r0 -= dr, c0 -= dc;
        int n = 0;
        // Width: the run may be several cells wide; take the cells beside it.
        const int wc = dr != 0 ? 1 : 0, wr = dc != 0 ? 1 : 0;
        // Measured only at the bottom of the run, towards higher columns or rows.
        int width = 1;
        while (same(r0 + wr * width, c0 + wc * width)) ++width;
        // The length n follows the first lane. Cells beside it are marked only where they match,
        // which also keeps the indices within seen where the run narrows.
        for (int rr = r0, cc = c0; same(rr, cc); rr += dr, cc += dc, ++n)
          for (int k = 0; k < width; ++k)
            if (same(rr + wr * k, cc + wc * k)) seen[rr + wr * k][cc + wc * k] = true;
        // Centres the flight across its lanes: two lanes starting at column 3 centre on 3.5.
        const float midCol = static_cast<float>(c0) + static_cast<float>(wc * (width - 1)) * 0.5f;
        const float midRow = static_cast<float>(r0) + static_cast<float>(wr * (width - 1)) * 0.5f;
        const Vec3 dir(cell.climb.x, 0, cell.climb.y);
        const Vec3 bottomCenter(cellX(midCol), base, cellZ(midRow));
        // Moves back from the centre of the bottom cell to its lower edge. The end is then n whole
        // cells further on and one storey up, so four 1 m cells give a 4 m run.
        const Vec3 start = bottomCenter - dir * (d.cell * 0.5f);
        const Vec3 end =
            start + dir * (static_cast<float>(n) * d.cell) + Vec3(0, d.storeyHeight, 0);
        // Rounds to the nearest whole count, so a 3.0 m storey with 0.2 m steps gets 15. At least
        // one step remains, because the house builder divides the rise and the run by this number.
        const int steps = std::max(1, static_cast<int>(std::lround(d.storeyHeight / d.stepHeight)));
        plan.flights.push_back({start, end, static_cast<float>(width) * d.cell, steps});
      }
    }
  }
  out = std::move(plan);
  return {};
}

}  // namespace

}  // namespace nl
