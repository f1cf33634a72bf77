#pragma once
// A marker that does nothing: scenes may carry it, and placing it changes
// nothing. It is registered so such scenes still load.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class Scaler : public Component {
 public:
  static constexpr std::string_view kTypeName = "Scaler";
  static void describe(TypeBuilder<Scaler>& b);
};

}  // namespace nl
