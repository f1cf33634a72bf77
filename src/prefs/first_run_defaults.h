#pragma once
// Writes the first-run defaults at creation. The main menu does this on the
// way into every level; a level started straight from the command line (a
// test house, a bot run) carries this component so that a fresh data folder
// still gives a usable sensitivity and audible sound.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class FirstRunDefaults : public Component {
 public:
  static constexpr std::string_view kTypeName = "FirstRunDefaults";

  void awake() override;
};

}  // namespace nl
