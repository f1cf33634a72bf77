#pragma once
// Private to the renderer: glyphs of DejaVu Sans (regular and bold) drawn by
// FreeType into one GPU texture on first use, at the exact pixel size asked
// for, so text is crisp at every size and any Latin, Greek or Cyrillic
// character the font has can appear without a fixed list. Glyphs and metrics
// need no GL context; only texture() does.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_objects.h"

namespace nl {

class FontAtlas {
 public:
  static constexpr int kSize = 2048;  ///< Texture width and height (pixels).

  struct Result {
    std::unique_ptr<FontAtlas> atlas;
    std::string error;
  };
  [[nodiscard]] static Result create(const std::string& regularPath, const std::string& boldPath);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  struct Glyph {
    /// Quad corners relative to the pen on the baseline (pixels, y down).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;     ///< Pen move (pixels).
    bool visible = false;  ///< Has ink (false for spaces).
  };
  struct Metrics {
    float ascender = 0;    ///< Baseline below the line top (pixels).
    float lineHeight = 0;  ///< Distance between baselines (pixels).
  };

  /// [Limit: px 4..256, clamped]
  const Glyph& glyph(char32_t codepoint, int px, bool bold);
  Metrics metrics(int px, bool bold);
  /// Pen adjustment between two characters (pixels, usually <= 0).
  float kerning(char32_t left, char32_t right, int px, bool bold);

  /// Starts a frame: an atlas that filled up last frame is emptied now, before
  /// any glyph of this frame refers into it.
  void beginFrame();
  /// The texture, with every glyph made so far uploaded.
  GLuint texture();
  /// Characters made so far (for tests and stats).
  std::size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Face;
  FontAtlas();
  Face& face(bool bold, int px);
  bool place(int w, int h, int& x, int& y);
  void clear();

  struct Library;
  std::unique_ptr<Library> lib_;
  std::unique_ptr<Face> regular_;
  std::unique_ptr<Face> bold_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<std::uint8_t> pixels_;
  gl::Texture texture_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  int dirtyY0_ = 0, dirtyY1_ = 0;  ///< Rows to upload, [y0, y1).
  bool full_ = false;
};

}  // namespace nl
