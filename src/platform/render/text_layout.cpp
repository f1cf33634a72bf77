/*
 * Turns a UI text into lines, measures them and places their glyphs with the metrics of the font
 * atlas. layoutText calls fitText, which decodes the string once, then breaks and measures it at
 * falling pixel sizes until the block is inside its rectangle. Measuring a line and placing its
 * glyphs add up the same kerning and advances, so the two must change together.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace nl {

// The lead byte tells how many continuation bytes follow. A bad sequence costs one U+FFFD and one
// byte, and decoding resumes at the very next byte: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1f : extra == 2 ? c & 0x0f : c & 0x07;
    // A sequence cut off by the end of the string fails here, before the loop could read past it.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n >> 6) != 2)
        ok = false;
      else
        cp = (cp << 6) | (n & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {

// Rounding of glyph positions may put a line this far past an exact fit.
constexpr float kSlack = 0.5f;  // pixels

float advanceOf(FontAtlas& atlas, const std::u32string& s, int px, bool bold) {
  float w = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0) w += atlas.kerning(s[i - 1], s[i], px, bold);
    w += atlas.glyph(s[i], px, bold).advance;
  }
  return w;
}

struct Broken {
  std::vector<TextLine> lines;
  bool wordCut = false;  ///< A word wider than the line had to be cut.
};

// Greedy breaking at spaces. A word wider than the line stays whole (and
// overflows) unless `cutWords`, when it is cut where it overflows.
Broken breakLines(FontAtlas& atlas, const std::u32string& text, int px, bool bold, float maxWidth,
                  bool wrap, bool cutWords) {
  Broken b;
  std::size_t start = 0;
  // The `<=` gives an empty text one empty line, and a final '\n' one more: "a\n" becomes "a" and
  // "".
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    const std::u32string para = text.substr(start, end - start);
    if (!wrap) {
      b.lines.push_back({para, 0});
    } else {
      TextLine cur;
      std::size_t i = 0;
      while (i < para.size()) {
        std::size_t j = i;
        while (j < para.size() && para[j] == U' ') ++j;
        while (j < para.size() && para[j] != U' ') ++j;
        // The word carries the spaces before it, so joining words again restores their spacing.
        std::u32string word = para.substr(i, j - i);
        const std::u32string candidate = cur.text + word;
        if (cur.text.empty() || advanceOf(atlas, candidate, px, bold) <= maxWidth) {
          cur.text = candidate;
        } else {
          b.lines.push_back(cur);
          // A break drops the spaces before the word; a run of spaces at the end of a paragraph
          // leaves an empty line.
          const std::size_t first = word.find_first_not_of(U' ');
          cur.text = first == std::u32string::npos ? std::u32string() : word.substr(first);
        }
        if (cutWords && advanceOf(atlas, cur.text, px, bold) > maxWidth) {
          // Too long even alone: cut it where it overflows.
          b.wordCut = true;
          std::u32string piece;
          for (char32_t c : cur.text) {
            // The empty check gives a glyph wider than the line a line of its own. The last piece
            // stays in `cur`, so the next word may still join it.
            if (!piece.empty() && advanceOf(atlas, piece + c, px, bold) > maxWidth) {
              b.lines.push_back({piece, 0});
              piece.clear();
            }
            if (!(piece.empty() && c == U' ')) piece += c;
          }
          cur.text = piece;
        }
        i = j;
      }
      b.lines.push_back(cur);
    }
    start = end + 1;
  }
  // Trailing spaces go before the width is taken, so centred and right-aligned lines are placed by
  // what is seen.
  for (TextLine& l : b.lines) {
    while (!l.text.empty() && l.text.back() == U' ') l.text.pop_back();
    l.width = advanceOf(atlas, l.text, px, bold);
  }
  return b;
}

// With start 10, room 100 and used 30, Center gives 45 and End 80. A room of 0 makes `start` the
// anchor point itself.
float aligned(UiAlign a, float start, float room, float used) {
  switch (a) {
    case UiAlign::Start:
      return start;
    case UiAlign::Center:
      return start + (room - used) * 0.5f;
    case UiAlign::End:
      return start + room - used;
  }
  return start;
}

}  // namespace

TextFit fitText(FontAtlas& atlas, const UiText& t) {
  const std::u32string text = decodeUtf8(t.text);
  const int top = std::clamp(static_cast<int>(std::lround(t.size)), 4, 256);
  // `top` is at least 4, which keeps the clamp's bounds in order; a minSize above the size counts
  // as the size.
  const int floor =
      t.minSize > 0 ? std::clamp(static_cast<int>(std::lround(t.minSize)), 4, top) : top;
  const float maxWidth = t.rect.w > 0 ? t.rect.w : 1e9f;
  auto measure = [&](int px, const Broken& b) {
    TextFit f;
    f.px = px;
    f.lines = b.lines;
    for (const TextLine& l : f.lines) f.size.x = std::max(f.size.x, l.width);
    f.size.y = atlas.metrics(px, t.bold).lineHeight * static_cast<float>(f.lines.size());
    f.fits = f.size.x <= maxWidth + kSlack && (t.rect.h <= 0 || f.size.y <= t.rect.h + kSlack);
    return f;
  };
  // Largest size first: most texts fit at the size they were given.
  for (int px = top; px >= floor; --px) {
    // Advances depend on the size, so lines are broken afresh for each one: size 24 with minSize
    // 18 tries up to seven.
    TextFit f = measure(px, breakLines(atlas, text, px, t.bold, maxWidth, t.wrap, false));
    if (f.fits) return f;
  }
  // Nothing fits: the floor, with words cut so that at least the width holds.
  const Broken cut = breakLines(atlas, text, floor, t.bold, maxWidth, t.wrap, true);
  TextFit f = measure(floor, cut);
  // Stays false even if the cut block is now inside the rectangle. Without wrapping nothing is
  // cut, and a long line still overflows.
  f.fits = false;
  return f;
}

// Appends to `out` without clearing it; a null `out` only measures.
Vec2 layoutText(FontAtlas& atlas, const UiText& t, std::vector<PlacedGlyph>* out) {
  const TextFit fit = fitText(atlas, t);
  if (!out) return fit.size;
  const int px = fit.px;
  const FontAtlas::Metrics m = atlas.metrics(px, t.bold);
  const float top = aligned(t.alignY, t.rect.y, t.rect.h, fit.size.y);
  for (std::size_t li = 0; li < fit.lines.size(); ++li) {
    const TextLine& l = fit.lines[li];
    // Whole pixels keep hinted glyphs sharp.
    float pen = std::round(aligned(t.alignX, t.rect.x, t.rect.w, l.width));
    // Rounded from the exact sum, so errors do not pile up: top 0, ascender 20 and line height
    // 28.4 give baselines 20, 48 and 77.
    const float baseline = std::round(top + m.ascender + m.lineHeight * static_cast<float>(li));
    for (std::size_t i = 0; i < l.text.size(); ++i) {
      if (i > 0) pen += atlas.kerning(l.text[i - 1], l.text[i], px, t.bold);
      const FontAtlas::Glyph& g = atlas.glyph(l.text[i], px, t.bold);
      if (g.visible) {
        // Only the drawn position is rounded; the pen keeps its fraction, so a long line does not
        // drift from its measured width.
        const float x = std::round(pen);
        out->push_back(
            {x + g.x0, baseline + g.y0, x + g.x1, baseline + g.y1, g.u0, g.v0, g.u1, g.v1});
      }
      pen += g.advance;
    }
  }
  return fit.size;
}

}  // namespace nl
