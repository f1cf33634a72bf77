#pragma once
// Base of every widget that draws something and can take pointer hits:
// Image, Text, Slider, Toggle. The UI system asks each shown, enabled graphic
// for its draw items in tree order.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/ui/ui_types.h"

namespace nl {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};  ///< Main colour, linear RGBA. [0, 1] per channel
  /// Takes pointer hits; off lets pointers fall through to what lies below.
  bool raycastTarget = true;

  /// Appends what to draw for screen rect `rect` (px); `scale` is pixels per
  /// canvas unit, `tint` multiplies the main colour (a button's state).
  virtual void appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                          const Color& tint) const = 0;

 protected:
  template <class T>
  static void describeGraphic(TypeBuilder<T>& b) {
    b.field("color", &T::color).field("raycastTarget", &T::raycastTarget);
  }
  /// An item with the fields every graphic shares.
  DrawItem baseItem(DrawKind kind, const Rect& rect, const Color& tint) const;
};

}  // namespace nl
