#pragma once
// Turns a house's floor plans into walls, floors, ceilings and stairs: boxes
// with colliders and static renderers under this object, and ramps for the
// stairs, built at creation so the navigation mesh of the level sees them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/house/floor_plan.h"

namespace nl {

class HouseBuilder : public Component {
 public:
  static constexpr std::string_view kTypeName = "HouseBuilder";
  static void describe(TypeBuilder<HouseBuilder>& b);

  std::vector<std::string> floor0;  ///< Ground storey plan (see floor_plan.h).
  std::vector<std::string> floor1;  ///< First storey plan, or empty.
  std::vector<std::string> floor2;  ///< Second storey plan, or empty.
  float cell = 1.0f;                ///< Cell size (m). [Limit: 0.1..10]
  float storeyHeight = 3.0f;        ///< Floor to floor (m). [Limit: 1.5..20]

  Color wallColor{0.78f, 0.72f, 0.62f, 1};
  std::string wallPattern = "wallpaper";
  Color floorColor{0.55f, 0.38f, 0.24f, 1};
  std::string floorPattern = "wood";
  Color ceilingColor{0.85f, 0.84f, 0.8f, 1};
  Color stairColor{0.45f, 0.3f, 0.2f, 1};
  /// The outside of the walls: boards or brick, never the rooms' wallpaper.
  Color outsideColor{0.47f, 0.52f, 0.56f, 1};
  std::string outsidePattern = "siding";
  /// Moonlight on the facade, so a house seen from its yard is never pitch black.
  Vec3 outsideGlow{0.09f, 0.1f, 0.14f};
  Color frameColor{0.86f, 0.84f, 0.78f, 1};     ///< Window frames.
  Color banisterColor{0.36f, 0.23f, 0.15f, 1};  ///< Stair rails and posts.

  void awake() override;

  /// Boxes and flights built (for tests and the navigation mesh).
  int boxCount() const { return boxCount_; }
  int flightCount() const { return flightCount_; }
  /// The non-empty plans, bottom first, and the sizes the plan is built with.
  std::vector<std::vector<std::string>> storeys() const;
  HouseDimensions dimensions() const;

 private:
  void build();
  int boxCount_ = 0;
  int flightCount_ = 0;
};

}  // namespace nl
