/*
 * Turns the surface string into the Kind that kind() returns. describe() attaches the check on the
 * string, and awake() converts it once, so a later change to surface leaves kind() as it was until
 * awake() runs again.
 */
#include "player/floor_surface.h"

#include <optional>

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/operation_binding.h"

namespace nl {

void FloorSurface::describe(TypeBuilder<FloorSurface>& b) {
  b.field("surface", &FloorSurface::surface)
      .check([](const FloorSurface& f) -> std::optional<FieldProblem> {
        // The match is exact: "Carpet" or an empty string is reported.
        if (f.surface == "wood" || f.surface == "carpet") return std::nullopt;
        return FieldProblem{"surface",
                            fmt::format("surface '{}' is not \"wood\" or \"carpet\"", f.surface)};
      });
}

void FloorSurface::awake() {
  if (surface == "carpet") {
    kind_ = Kind::Carpet;
  } else {
    kind_ = Kind::Wood;
    if (surface != "wood")
      log::error("floor '{}': surface '{}' is not \"wood\" or \"carpet\"; wood is used",
                 objectPath(gameObject()), surface);
  }
}

}  // namespace nl
