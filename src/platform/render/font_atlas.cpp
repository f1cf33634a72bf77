/*
 * Draws glyphs with FreeType on first request, packs them into one greyscale bitmap in memory and
 * copies changed rows to a GPU texture. glyph() checks its cache, renders, asks place() for room
 * and widens the dirty rows; texture() uploads those rows and resets the range. Glyphs for a draw
 * must therefore be requested before texture() is called for it. When room runs out, the atlas is
 * marked full and the next beginFrame() empties it, which ends the references glyph() has handed
 * out.
 */
#include "platform/render/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace nl {

struct FontAtlas::Library {
  FT_Library ft = nullptr;
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

struct FontAtlas::Face {
  FT_Face face = nullptr;
  int px = 0;  ///< Size currently set on the face.
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
  // Faces before the library that made them.
  regular_.reset();
  bold_.reset();
}

FontAtlas::Result FontAtlas::create(const std::string& regularPath, const std::string& boldPath) {
  // The constructor is private, so make_unique cannot reach it. An early return destroys the
  // partly built atlas along with what FreeType had opened.
  std::unique_ptr<FontAtlas> a(new FontAtlas());
  a->lib_ = std::make_unique<Library>();
  if (FT_Init_FreeType(&a->lib_->ft) != 0) return {nullptr, "cannot start FreeType"};
  auto open = [&](const std::string& path, std::unique_ptr<Face>& out) -> std::string {
    out = std::make_unique<Face>();
    if (FT_New_Face(a->lib_->ft, path.c_str(), 0, &out->face) != 0)
      return "cannot open font " + path + " (package fonts-dejavu-core)";
    return {};
  };
  if (std::string e = open(regularPath, a->regular_); !e.empty()) return {nullptr, e};
  // A missing bold face falls back to the regular one rather than no text.
  if (std::string e = open(boldPath, a->bold_); !e.empty()) {
    log::warn("{}; bold text uses the regular face", e);
    // The failed open leaves a Face without a font in it. Dropping it makes bold_ test as absent,
    // which face() and glyph() rely on.
    a->bold_.reset();
  }
  a->pixels_.assign(static_cast<std::size_t>(kSize) * kSize, 0);
  return {std::move(a), {}};
}

FontAtlas::Face& FontAtlas::face(bool bold, int px) {
  Face& f = bold && bold_ ? *bold_ : *regular_;
  // The size belongs to the face and is shared by its users, so it is set again when another one
  // is asked for. px starts at 0, outside the 4..256 that callers clamp to, so the first request
  // sets it.
  if (f.px != px) {
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px));
    f.px = px;
  }
  return f;
}

FontAtlas::Metrics FontAtlas::metrics(int px, bool bold) {
  px = std::clamp(px, 4, 256);
  // FreeType gives these in 64ths of a pixel: 1184 is 18.5 pixels.
  const FT_Size_Metrics& m = face(bold, px).face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.height) / 64.0f};
}

float FontAtlas::kerning(char32_t left, char32_t right, int px, bool bold) {
  px = std::clamp(px, 4, 256);
  FT_Face f = face(bold, px).face;
  if (!FT_HAS_KERNING(f)) return 0;
  FT_Vector k{0, 0};
  FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT,
                 &k);
  return static_cast<float>(k.x) / 64.0f;
}

// Fills a shelf from left to right, then starts another below its tallest glyph. A 10x12 glyph in
// an empty atlas lands at (1, 1) and the next, 8x15, at (12, 1); the following shelf starts at row
// 17. The one-pixel gaps keep linear filtering from picking up a neighbour. x and y are written
// only on success.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  // Shelf packing: glyphs of a size come in runs of similar height.
  if (shelfX_ + w + 1 > kSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kSize || w + 2 > kSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t codepoint, int px, bool bold) {
  px = std::clamp(px, 4, 256);
  // Unicode fits in 21 bits, the size takes the next nine (256 needs all nine) and bold sits at
  // bit 30, so keys cannot collide. Without a bold face, bold requests share the regular entries.
  const std::uint64_t key = static_cast<std::uint64_t>(codepoint) |
                            static_cast<std::uint64_t>(px) << 21 |
                            static_cast<std::uint64_t>(bold && bold_) << 30;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  Glyph g;
  FT_Face f = face(bold, px).face;
  // Light hinting keeps stems crisp without distorting letter shapes.
  if (FT_Load_Char(f, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_GlyphSlot s = f->glyph;
    g.advance = static_cast<float>(s->advance.x) / 64.0f;
    const FT_Bitmap& bm = s->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    int x = 0, y = 0;
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      if (place(w, h, x, y)) {
        for (int row = 0; row < h; ++row) {
          // Rows lie pitch bytes apart, which can be more than the glyph's width.
          const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
          std::copy(src, src + w,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * kSize + x);
        }
        // An empty range must take y itself, since a minimum with its leftover 0 would upload from
        // the top row. Rows 100..112 joined by a glyph at 40..50 become 40..112.
        dirtyY0_ = dirtyY1_ > dirtyY0_ ? std::min(dirtyY0_, y) : y;
        dirtyY1_ = std::max(dirtyY1_, y + h);
        g.visible = true;
        g.x0 = static_cast<float>(s->bitmap_left);
        // FreeType measures the top upwards from the baseline, and the quad's y points down: a top
        // of 12 gives -12.
        g.y0 = -static_cast<float>(s->bitmap_top);
        g.x1 = g.x0 + static_cast<float>(w);
        g.y1 = g.y0 + static_cast<float>(h);
        constexpr float kInv = 1.0f / kSize;
        g.u0 = static_cast<float>(x) * kInv;
        g.v0 = static_cast<float>(y) * kInv;
        g.u1 = static_cast<float>(x + w) * kInv;
        g.v1 = static_cast<float>(y + h) * kInv;
      } else if (!full_) {
        log::warn("glyph atlas is full; it is emptied at the next frame");
        full_ = true;
      }
    }
  }
  // Stored even when loading failed or no room was left, so the glyph is not tried again until
  // clear(). The reference survives later insertions, as unordered_map does not move its elements.
  return glyphs_.emplace(key, g).first->second;
}

void FontAtlas::clear() {
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;
  // Marks the whole height, so the emptied pixels replace the old ones on the GPU.
  dirtyY0_ = 0;
  dirtyY1_ = kSize;
  full_ = false;
}

void FontAtlas::beginFrame() {
  if (full_) clear();
}

GLuint FontAtlas::texture() {
  // Made on first draw, so an atlas without a GL context still measures text.
  if (!texture_) {
    texture_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    dirtyY0_ = dirtyY1_ = 0;
  }
  if (dirtyY1_ > dirtyY0_) {
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyY0_, kSize, dirtyY1_ - dirtyY0_, GL_RED,
                    GL_UNSIGNED_BYTE,
                    pixels_.data() + static_cast<std::ptrdiff_t>(dirtyY0_) * kSize);
    dirtyY0_ = dirtyY1_ = 0;
  }
  return texture_.id();
}

}  // namespace nl
