#pragma once
// A string drawn in its rect with a font size, colour and alignment.

#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace nl {

class Text : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "Text";
  static void describe(TypeBuilder<Text>& b);

  Text() { raycastTarget = false; }  // labels should not swallow touches meant for what is below

  std::string text;     ///< UTF-8.
  float fontSize = 36;  ///< Glyph height (canvas units). [Limit: > 0]
  Align alignment = Align::MiddleCenter;

  void appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                  const Color& tint) const override;
};

}  // namespace nl
