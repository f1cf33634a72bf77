/*
 * Draws a UI command list by turning it into textured or coloured quads, batched on the CPU and
 * sent to GL in few calls. draw walks the commands, addQuad appends six vertices to a shared array
 * and extends or opens a run for the quad's program, and flush uploads the array and draws the
 * runs in order. Scissor and image texture hold for a whole batch, so pending quads are flushed
 * before either changes. init must succeed before the first draw, with the GL context current.
 */
#include "platform/render/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/log.h"
#include "platform/render/render_texture.h"
#include "platform/render/shaders.h"
#include "platform/render/text_layout.h"

namespace nl {

bool UiPass::init(std::string& error) {
  // The shape program checks the shared source now; the others are built on
  // first use, which keeps the ones a screen does not need (radial fills, say)
  // off the way to the first frame.
  if (!buildProgram(0, error)) return false;
  vao_ = gl::makeVertexArray();
  vbo_ = gl::makeBuffer();
  glBindVertexArray(vao_.id());
  // The buffer must be bound before the pointers are set: glVertexAttribPointer stores the buffer
  // bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  struct Attr {
    int size;
    std::size_t offset;
  };
  // The position in this table is the attribute location, so its order must match the inputs of
  // the vertex shader, and its length the loop below.
  const Attr attrs[] = {{2, offsetof(Vertex, pos)},    {2, offsetof(Vertex, uv)},
                        {4, offsetof(Vertex, color)},  {4, offsetof(Vertex, border)},
                        {2, offsetof(Vertex, local)},  {4, offsetof(Vertex, shape)},
                        {4, offsetof(Vertex, params)}, {2, offsetof(Vertex, fill)}};
  for (GLuint i = 0; i < 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(attrs[i].offset));
  }
  glBindVertexArray(0);
  return true;
}

// Indices 0 to 2 are modes 0 to 2, and 3 to 5 the same modes with radial fill: 5 gives mode 2,
// radial 1. Index 6 is mode 3. Indices 7 and 8 compile the same mode 4 source and differ only in
// the blending that flush sets. addQuad picks indices by the same scheme.
bool UiPass::buildProgram(std::size_t i, std::string& error) {
  const std::size_t mode = i == kFlatProgram ? 3 : i >= kPlainImageProgram ? 4 : i % 3;
  const std::size_t radial = i >= kFlatProgram ? 0 : i / 3;
  const std::string fragment = "#define UI_MODE " + std::to_string(mode) + "\n#define UI_RADIAL " +
                               std::to_string(radial) + "\n" + shaders::kUiFragment;
  programs_[i] = gl::Program::build("ui", shaders::kUiVertex, fragment.c_str(), error);
  if (!programs_[i]) return false;
  programs_[i].use();
  // Texture units: flush binds the image to unit 1, and draw binds the atlas to unit 0.
  programs_[i].set("uAtlas", 0);
  programs_[i].set("uImage", 1);
  // draw updates just the programs that exist when it starts; one built in the middle of a frame
  // gets its screen size here.
  programs_[i].set("uScreen", screen_);
  return true;
}

// A failed build is remembered, so a refused program is compiled and logged once, not again each
// frame.
bool UiPass::useProgram(std::size_t i) {
  if (!programs_[i] && !refused_[i]) {
    std::string error;
    if (!buildProgram(i, error)) {
      refused_[i] = true;
      log::error("UI program {} refused by the driver; its elements are not drawn: {}", i, error);
    }
  }
  if (refused_[i]) return false;
  programs_[i].use();
  return true;
}

namespace {

bool onPixel(float v) {
  return std::abs(v - std::round(v)) < 1e-3f;
}

}  // namespace

bool UiPass::isFlat(const UiBox& b) {
  // A square box on whole pixels looks the same without the distance field,
  // which costs every pixel of a full-window background on a software rasteriser.
  return b.cornerRadius <= 0 && b.borderWidth <= 0 && b.softness <= 0 && onPixel(b.rect.x) &&
         onPixel(b.rect.y) && onPixel(b.rect.w) && onPixel(b.rect.h);
}

void UiPass::addQuad(const Quad& q) {
  const float hw = q.shapeRect.w * 0.5f, hh = q.shapeRect.h * 0.5f;
  const float cx = q.shapeRect.x + hw, cy = q.shapeRect.y + hh;
  // A radius beyond half the shorter side is cut down to it: a 100 x 20 shape with radius 12 gets
  // 10. The clamp needs a width and height that are not negative.
  const float radius = std::clamp(q.radius, 0.0f, std::min(hw, hh));
  const float xs[2] = {q.rect.x, q.rect.x + q.rect.w};
  const float ys[2] = {q.rect.y, q.rect.y + q.rect.h};
  auto corner = [&](int ix, int iy) {
    Vertex v{};
    v.pos[0] = xs[ix];
    v.pos[1] = ys[iy];
    // Texture coordinates follow the shape rectangle, not the padded quad.
    const float fx = q.shapeRect.w > 0 ? (xs[ix] - q.shapeRect.x) / q.shapeRect.w : 0;
    // A shape with no extent takes coordinate 0 instead of dividing by zero. In the padding the
    // fraction leaves 0..1: a shape 100 wide with a pad of 1 runs from -0.01 to 1.01.
    const float fy = q.shapeRect.h > 0 ? (ys[iy] - q.shapeRect.y) / q.shapeRect.h : 0;
    v.uv[0] = q.u0 + (q.u1 - q.u0) * fx;
    v.uv[1] = q.v0 + (q.v1 - q.v0) * fy;
    for (int k = 0; k < 4; ++k) {
      v.color[k] = q.color[k];
      v.border[k] = q.border[k];
    }
    // Offsets from the shape's centre; together with the half size they let the fragment shader
    // work out its distance to the edge.
    v.local[0] = xs[ix] - cx;
    v.local[1] = ys[iy] - cy;
    v.shape[0] = hw;
    v.shape[1] = hh;
    v.shape[2] = radius;
    v.shape[3] = q.borderWidth;
    v.params[0] = static_cast<float>(q.mode);
    v.params[1] = q.softness;
    v.params[2] = static_cast<float>(q.fill);
    v.params[3] = q.fillAmount;
    v.fill[0] = static_cast<float>(q.fillOrigin);
    v.fill[1] = q.clockwise ? 1.0f : 0.0f;
    return v;
  };
  const Vertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
  // Two triangles sharing the diagonal a-c. There is no index buffer, so the count of 6 added to
  // the run below must match.
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  int program = q.mode + (q.fill == static_cast<int>(UiFillMethod::Radial) ? 3 : 0);
  if (q.mode == 3) program = static_cast<int>(kFlatProgram);
  if (q.mode == 4)
    program = static_cast<int>(q.color.a >= 1 ? kOpaqueImageProgram : kPlainImageProgram);
  // Only the last run may grow; joining an earlier one would change what lies on top. A box, a
  // text and a box make three runs.
  if (runs_.empty() || runs_.back().program != program) runs_.push_back({program, 0});
  runs_.back().vertices += 6;
}

void UiPass::addText(const UiText& t, FontAtlas& atlas) {
  // layoutText appends, so the last text's glyphs must go first; the vector keeps its capacity.
  glyphs_.clear();
  layoutText(atlas, t, &glyphs_);
  auto emit = [&](float dx, float dy, const Color& color) {
    for (const PlacedGlyph& g : glyphs_) {
      Quad q;
      q.rect = q.shapeRect = {g.x0 + dx, g.y0 + dy, g.x1 - g.x0, g.y1 - g.y0};
      q.u0 = g.u0;
      q.v0 = g.v0;
      q.u1 = g.u1;
      q.v1 = g.v1;
      q.color = color;
      q.mode = 1;
      addQuad(q);
    }
  };
  if (t.shadow) {
    // The offset grows with the requested size, at least one pixel: 24 gives 1, 40 gives 2.
    const float o = std::max(1.0f, std::round(t.size / 18.0f));
    // Scaled by the text's alpha so that the shadow fades with it. The whole shadow goes in before
    // the glyphs, so it does not darken neighbouring letters.
    emit(o, o, Color(0, 0, 0, 0.6f * t.color.a));
  }
  emit(0, 0, t.color);
}

void UiPass::flush() {
  if (vertices_.empty()) return;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, image_);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  // Consecutive quads of one kind share a draw; the order is kept.
  GLint first = 0;
  for (const Run& r : runs_) {
    if (!useProgram(static_cast<std::size_t>(r.program))) {
      // The skipped vertices are still in the buffer; without this step the runs after it would
      // draw the wrong ones.
      first += r.vertices;
      continue;
    }
    // A render texture is a camera's picture, opaque where the camera drew:
    // at full alpha it replaces what is below without the cost of blending.
    const bool opaque = r.program == static_cast<int>(kOpaqueImageProgram);
    if (opaque) glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, first, r.vertices);
    // Blending goes back on at once, as draw set it, for the runs that follow.
    if (opaque) glEnable(GL_BLEND);
    first += r.vertices;
    ++drawCalls_;
  }
  vertices_.clear();
  runs_.clear();
}

void UiPass::draw(const UiDrawList& list, int w, int h, FontAtlas& atlas,
                  const TextureLookup& lookup, std::size_t first) {
  drawCalls_ = 0;
  // Last frame's image texture may have been deleted since; never bind a stale name.
  image_ = 0;
  // Comes after the resets, so an empty frame reports no draw calls and keeps no old texture name.
  if (list.empty() || w <= 0 || h <= 0) return;
  glViewport(0, 0, w, h);
  // Order in the list alone decides what is on top. Depth test and culling stay off, and blending
  // on, after draw returns.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; the frame's own alpha keeps coverage sensible.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screen_ = Vec2(static_cast<float>(w), static_cast<float>(h));
  // Uniforms belong to a program, so each one already built needs the new size.
  for (gl::Program& p : programs_) {
    if (!p) continue;
    p.use();
    p.set("uScreen", screen_);
  }
  glBindVertexArray(vao_.id());

  // Glyphs are made while the list is walked; the atlas is uploaded per flush.
  std::vector<UiRect> clips;
  auto applyClip = [&] {
    if (clips.empty()) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    const UiRect& r = clips.back();
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom: in a 720 high frame, a clip at y 100 with height 50
    // starts at 570.
    glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(h - r.y - r.h)),
              static_cast<GLsizei>(std::ceil(std::max(r.w, 0.0f))),
              static_cast<GLsizei>(std::ceil(std::max(r.h, 0.0f))));
  };
  auto flushAll = [&] {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.texture());
    flush();
  };

  const auto& commands = list.commands();
  // The clip stack starts empty, so `first` must not lie inside an open clip; lastOpaqueCover only
  // returns commands at clip depth 0.
  for (std::size_t k = first; k < commands.size(); ++k) {
    const UiCommand& cmd = commands[k];
    if (const auto* b = std::get_if<UiBox>(&cmd)) {
      Quad q;
      if (isFlat(*b)) {
        q.rect = q.shapeRect = b->rect;
        q.color = b->color;
        q.mode = 3;
        addQuad(q);
        continue;
      }
      // The quad reaches past the shape by half the softness and one pixel more, so a soft edge is
      // not cut off: softness 14 pads by 8.
      const float pad = std::ceil(b->softness * 0.5f) + 1;
      q.shapeRect = b->rect;
      q.rect = {b->rect.x - pad, b->rect.y - pad, b->rect.w + 2 * pad, b->rect.h + 2 * pad};
      q.color = b->color;
      q.border = b->borderColor;
      q.radius = b->cornerRadius;
      q.borderWidth = b->borderWidth;
      q.softness = b->softness;
      addQuad(q);
    } else if (const auto* i = std::get_if<UiImage>(&cmd)) {
      Quad q;
      q.rect = q.shapeRect = i->rect;
      q.color = i->color;
      // An untextured image shown whole is just a coloured rectangle, so it can join the flat
      // boxes' run.
      if (!i->texture && (i->fill == UiFillMethod::None || i->fillAmount >= 1) &&
          isFlat(UiBox{i->rect, i->color, i->cornerRadius})) {
        q.mode = 3;
        addQuad(q);
        continue;
      }
      q.radius = i->cornerRadius;
      q.fill = static_cast<int>(i->fill);
      q.fillAmount = std::clamp(i->fillAmount, 0.0f, 1.0f);
      q.fillOrigin = i->fillOrigin;
      q.clockwise = i->clockwise;
      if (i->texture) {
        const GLuint tex = lookup(i->texture);
        // The pending quads may use the old image, and flush binds only one, so they must be drawn
        // before the switch. Images that share a texture stay in one batch.
        if (tex != image_) {
          flushAll();
          image_ = tex;
        }
        // A plain picture (a menu's backdrop over the whole window) needs no
        // distance field: on a software rasteriser that is most of its cost.
        q.mode =
            q.radius <= 0 && i->fill == UiFillMethod::None && isFlat(UiBox{i->rect, i->color, 0})
                ? 4
                : 2;
        // Render targets are stored bottom row first.
        q.v0 = 1;
        q.v1 = 0;
      }
      addQuad(q);
    } else if (const auto* t = std::get_if<UiText>(&cmd)) {
      addText(*t, atlas);
    } else if (const auto* c = std::get_if<UiClipPush>(&cmd)) {
      // Quads already queued belong to the old clip and must be drawn before the scissor changes.
      flushAll();
      UiRect r = c->rect;
      if (!clips.empty()) {
        const UiRect& p = clips.back();
        const float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        const float x1 = std::min(r.x + r.w, p.x + p.w), y1 = std::min(r.y + r.h, p.y + p.h);
        // The parent is already cut to its own parents, so the top entry alone is the full clip.
        // Within 0..100, a child at 80..150 keeps 80..100; one wholly outside gets size 0 and
        // hides its content.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      }
      clips.push_back(r);
      applyClip();
    } else if (std::holds_alternative<UiClipPop>(cmd)) {
      flushAll();
      // A pop without a push is ignored; otherwise the parent's rectangle applies again.
      if (!clips.empty()) clips.pop_back();
      applyClip();
    }
  }
  flushAll();
  // A clip left open by the list would otherwise limit later draws and clears too.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace nl
