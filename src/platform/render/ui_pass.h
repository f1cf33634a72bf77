#pragma once
// Private to the renderer: draws a UiDrawList over the frame.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/gl_objects.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_draw_list.h"

namespace nl {

class UiPass {
 public:
  /// Finds the GL texture of a render texture (0 if it has none yet).
  using TextureLookup = std::function<GLuint(const std::shared_ptr<const RenderTexture>&)>;

  [[nodiscard]] bool init(std::string& error);
  /// Draws over whatever is in the bound framebuffer of size w x h, from
  /// command `first` on (the ones before it are known to be hidden).
  void draw(const UiDrawList& list, int w, int h, FontAtlas& atlas, const TextureLookup& lookup,
            std::size_t first = 0);
  int lastDrawCalls() const { return drawCalls_; }
  /// Whether a box is drawn as a flat colour (no rounding, border or blur, on whole pixels).
  static bool isFlat(const UiBox& b);

 private:
  struct Vertex {
    float pos[2];
    float uv[2];
    float color[4];
    float border[4];
    float local[2];
    float shape[4];
    float params[4];
    float fill[2];
  };
  struct Quad {
    UiRect rect;       ///< Drawn area (may exceed the shape for soft edges).
    UiRect shapeRect;  ///< The shape the distance field describes.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color{1};
    Color border{0};
    float radius = 0, borderWidth = 0, softness = 0;
    int mode = 0;
    int fill = 0;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool clockwise = true;
  };

  bool buildProgram(std::size_t i, std::string& error);
  /// Builds program i on first use; false when the driver refused it.
  bool useProgram(std::size_t i);
  void addQuad(const Quad& q);
  void addText(const UiText& t, FontAtlas& atlas);
  void flush();

  /// Quads drawn one after another by the same program.
  struct Run {
    int program;
    GLsizei vertices;
  };

  /// Shape, glyph, image; the same with a radial fill; a flat colour; a plain
  /// image (square, on whole pixels, no fill); the same drawn opaque, without
  /// blending (a camera's picture at full alpha).
  std::array<gl::Program, 9> programs_;
  static constexpr std::size_t kFlatProgram = 6;
  static constexpr std::size_t kPlainImageProgram = 7;
  static constexpr std::size_t kOpaqueImageProgram = 8;
  std::array<bool, 9> refused_{};
  Vec2 screen_{1, 1};
  std::vector<Run> runs_;
  gl::VertexArray vao_;
  gl::Buffer vbo_;
  std::vector<Vertex> vertices_;
  std::vector<PlacedGlyph> glyphs_;
  GLuint image_ = 0;
  int drawCalls_ = 0;
};

}  // namespace nl
