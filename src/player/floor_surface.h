#pragma once
// What a floor is made of, for the sound of steps on it. Put it on an object
// with a collider (a rug's thin trigger box, say); a floor without one is
// bare boards. The player's footsteps ask the collider under their feet.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class FloorSurface : public Component {
 public:
  static constexpr std::string_view kTypeName = "FloorSurface";
  static void describe(TypeBuilder<FloorSurface>& b);

  enum class Kind { Wood, Carpet };

  /// "wood" or "carpet" (scene); a content file with anything else is refused
  /// at load, and a value set in code that is neither counts as wood.
  std::string surface = "wood";

  Kind kind() const { return kind_; }

  void awake() override;

 private:
  Kind kind_ = Kind::Wood;
};

}  // namespace nl
