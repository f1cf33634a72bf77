#pragma once
// A floor volume: a trigger standing for one floor of the house. When the
// player or the enemy enters it, the minimap's record of that character's
// floor becomes this volume's number. Leaving changes nothing, so of two
// overlapping volumes the one entered last counts.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class CurFloorScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "CurFloorScript";
  static void describe(TypeBuilder<CurFloorScript>& b) {
    b.field("floorNumber", &CurFloorScript::floorNumber);
  }

  int floorNumber = 1;  ///< The floor this volume stands for. (scene)

  void onTriggerEnter(Collider& other) override;
};

}  // namespace nl
