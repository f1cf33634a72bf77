#include "platform/house/floor_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace nl {

namespace {

using Grid = std::vector<std::vector<Cell>>;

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
  for (int r = 0; r < rows; ++r) used[r].assign(g[r].size(), false);
  auto ok = [&](int r, int c) {
    return r >= 0 && r < rows && c >= 0 && c < static_cast<int>(g[r].size()) && !used[r][c] &&
           take(g[r][c]);
  };
  std::vector<std::array<int, 4>> out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < static_cast<int>(g[r].size()); ++c) {
      if (!ok(r, c)) continue;
      int w = 1;
      while (ok(r, c + w)) ++w;
      int h = 1;
      for (;;) {
        bool full = true;
        for (int k = 0; k < w && full; ++k) full = ok(r + h, c + k);
        if (!full) break;
        ++h;
      }
      for (int rr = r; rr < r + h; ++rr)
        for (int cc = c; cc < c + w; ++cc) used[rr][cc] = true;
      out.push_back({c, r, w, h});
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
  if (badStorey) *badStorey = storeyAtFault;
  if (!err.empty()) out = {};
  return err;
}

namespace {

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
  auto cellZ = [&](float row) { return (static_cast<float>(maxRows) - 1 - row) * d.cell; };

  HousePlan plan;
  for (size_t s = 0; s < grids.size(); ++s) {
    fault = static_cast<int>(s);
    const Grid& g = grids[s];
    const float base = static_cast<float>(s) * d.storeyHeight;  // top of this storey's floor
    const float wallTop = base + d.storeyHeight - d.slab;
    auto addRects = [&](auto take, PlanBox::Part part, float y0, float y1) {
      if (y1 <= y0) return;
      for (auto [c, r, w, h] : mergeRects(g, take)) {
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

    // Flights: runs of stair cells along their climb direction.
    std::vector<std::vector<bool>> seen(g.size());
    for (size_t r = 0; r < g.size(); ++r) seen[r].assign(g[r].size(), false);
    for (int r = 0; r < static_cast<int>(g.size()); ++r) {
      for (int c = 0; c < static_cast<int>(g[r].size()); ++c) {
        const Cell& cell = g[r][c];
        if (cell.kind != CellKind::Stairs || seen[r][c]) continue;
        if (s + 1 >= grids.size())
          return fmt::format("storey {}, row {}, column {}: stairs lead above the top storey", s,
                             r + 1, c + 1);
        // Walk back to the bottom of the run, then forward to its top.
        const int dc = static_cast<int>(cell.climb.x), dr = -static_cast<int>(cell.climb.y);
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
        int width = 1;
        while (same(r0 + wr * width, c0 + wc * width)) ++width;
        for (int rr = r0, cc = c0; same(rr, cc); rr += dr, cc += dc, ++n)
          for (int k = 0; k < width; ++k)
            if (same(rr + wr * k, cc + wc * k)) seen[rr + wr * k][cc + wc * k] = true;
        const float midCol = static_cast<float>(c0) + static_cast<float>(wc * (width - 1)) * 0.5f;
        const float midRow = static_cast<float>(r0) + static_cast<float>(wr * (width - 1)) * 0.5f;
        const Vec3 dir(cell.climb.x, 0, cell.climb.y);
        const Vec3 bottomCenter(cellX(midCol), base, cellZ(midRow));
        const Vec3 start = bottomCenter - dir * (d.cell * 0.5f);
        const Vec3 end =
            start + dir * (static_cast<float>(n) * d.cell) + Vec3(0, d.storeyHeight, 0);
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
