#pragma once
// A storey of a house drawn as text rows, one character per cell, read as a
// map seen from above: the first row is the far (+Z) edge, columns run +X.
//
//   #  wall                     .  floor
//   D  doorway (lintel above)   W  window (sill and lintel, open between)
//   G  glass window (as W; a pane prefab is placed there by the scene)
//   >  <  ^  v  stairs climbing towards +X, -X, +Z, -Z up to the next storey
//   (space) nothing: outside, or the stairwell above a flight
//
// The plan becomes boxes (merged into as few as possible) and stair ramps.
// Walls facing the outside (empty cells reached from the plan's edge, not a
// stairwell) get a facade skin; windows get frames.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace nl {

enum class CellKind { Empty, Floor, Wall, Door, Window, Stairs };

struct Cell {
  CellKind kind = CellKind::Empty;
  Vec2 climb{0};  ///< Stair direction on the ground plane (x, z).
};

/// One box of built geometry, in the house's local space.
struct PlanBox {
  /// Facade: a thin skin on a wall's outside face (no collider). Frame: a
  /// window's frame, in the middle of the opening (no collider).
  enum class Part { Floor, Ceiling, Wall, Lintel, Sill, Facade, Frame };
  Part part;
  Vec3 center;
  Vec3 size;
  Vec3 facing{0};  ///< Facades: the way the outside face looks (unit, on the ground plane).
};

/// One flight of stairs: a run of stair cells in one direction.
struct PlanFlight {
  Vec3 start;   ///< Middle of the bottom edge, at the lower floor's top (m).
  Vec3 end;     ///< Middle of the top edge, at the upper floor's top (m).
  float width;  ///< Across the climb (m).
  int steps;    ///< Steps drawn for the look.
};

struct HouseDimensions {
  float cell = 1.0f;          ///< Cell size (m). [Limit: > 0]
  float storeyHeight = 3.0f;  ///< Floor to floor (m). [Limit: > slab]
  float slab = 0.2f;          ///< Floor thickness (m). [Limit: > 0]
  float doorHeight = 2.2f;    ///< Top of a doorway above the floor (m).
  float sillHeight = 0.9f;    ///< Bottom of a window opening (m).
  float windowTop = 2.1f;     ///< Top of a window opening (m).
  float stepHeight = 0.2f;    ///< Height of one drawn step (m). [Limit: > 0]
  float facade = 0.04f;       ///< Thickness of the outside skin (m).
};

struct HousePlan {
  std::vector<PlanBox> boxes;  ///< Solid parts: floors, ceilings, walls, lintels, sills.
  std::vector<PlanBox> trim;   ///< Looks only: facades and window frames.
  std::vector<PlanFlight> flights;
};

/// Largest plan: rows and columns of one storey, and storeys of a house.
inline constexpr std::size_t kMaxPlanCells = 256;
inline constexpr std::size_t kMaxStoreys = 8;

/// Parses the storeys (bottom first) and builds the geometry. Returns an
/// error naming storey, row and column for an unknown character, a flight
/// that leads nowhere or a plan beyond the limits above; `out` is then left
/// empty and `badStorey`, when given, holds the storey at fault.
[[nodiscard]] std::string buildHousePlan(const std::vector<std::vector<std::string>>& storeys,
                                         const HouseDimensions& dims, HousePlan& out,
                                         int* badStorey = nullptr);

}  // namespace nl
