#pragma once
// Text layout, free of GL so that tests can measure with the real font:
// lines break between words only, and a text that does not fit its
// rectangle (a word wider than the box, or more lines than its height holds)
// is set smaller, down to its floor. Only below the floor is a word cut.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/font_atlas.h"
#include "platform/render/ui_draw_list.h"

namespace nl {

/// A laid-out glyph: screen quad and atlas rectangle.
struct PlacedGlyph {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

struct TextLine {
  std::u32string text;
  float width = 0;  ///< (pixels)
};

/// How a text was set in its rectangle.
struct TextFit {
  int px = 0;  ///< Size used (pixels).
  std::vector<TextLine> lines;
  Vec2 size{0};  ///< The text block (pixels).
  /// Within the rectangle at a size no smaller than the floor, with lines
  /// broken between words only. False: the words were cut at the floor.
  bool fits = true;
};

/// Sets `t` in its rectangle. A width or height of 0 sets no limit on that side.
TextFit fitText(FontAtlas& atlas, const UiText& t);

/// Lays `t` out as fitText sets it; returns the size of the text block (pixels).
Vec2 layoutText(FontAtlas& atlas, const UiText& t, std::vector<PlacedGlyph>* out);

/// Decodes UTF-8; bad bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view s);

}  // namespace nl
