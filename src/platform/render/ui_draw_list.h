#pragma once
// What the UI wants drawn this frame, in draw order, free of GL: the UI code
// (or the application) fills it each frame and the Renderer draws it over
// the 3D view. Coordinates are pixels of the framebuffer, origin at the top
// left, y down. Colours are as seen on screen (sRGB, straight alpha).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace nl {

class RenderTexture;

struct UiRect {
  float x = 0;  ///< Left edge (pixels).
  float y = 0;  ///< Top edge (pixels).
  float w = 0;  ///< Width (pixels). [Limit: >= 0]
  float h = 0;  ///< Height (pixels). [Limit: >= 0]
};

/// A filled rectangle, optionally rounded, outlined or blurred (a shadow).
struct UiBox {
  UiRect rect;
  Color color{1};
  float cornerRadius = 0;  ///< (pixels) [Limit: 0..min(w, h) / 2]
  float borderWidth = 0;   ///< Outline drawn inside the edge (pixels). [Limit: >= 0]
  Color borderColor{0, 0, 0, 1};
  float softness = 0;  ///< Edge blur (pixels): a drop shadow. [Limit: >= 0]
};

enum class UiFillMethod {
  None,        ///< The whole image.
  Horizontal,  ///< A bar growing from the left (origin 0) or the right (origin 1).
  Vertical,    ///< A bar growing from the bottom (origin 0) or the top (origin 1).
  Radial,      ///< A pie growing from bottom (0), right (1), top (2) or left (3).
};

/// An image: a colour (and rounded shape) or a render texture, shown in part
/// by a fill amount (stamina bars, timers).
struct UiImage {
  UiRect rect;
  Color color{1};          ///< Multiplies the texture; the colour itself without one.
  float cornerRadius = 0;  ///< (pixels)
  UiFillMethod fill = UiFillMethod::None;
  float fillAmount = 1;   ///< Part shown. [Limit: 0..1]
  int fillOrigin = 0;     ///< See UiFillMethod.
  bool clockwise = true;  ///< Radial fill direction.
  /// Shows what a camera drew (the minimap). Null: a plain colour.
  std::shared_ptr<const RenderTexture> texture;
};

enum class UiAlign { Start, Center, End };

/// A run of text laid out in a rectangle.
struct UiText {
  UiRect rect;
  std::string text;  ///< UTF-8; '\n' breaks lines.
  float size = 24;   ///< Font size (pixels). [Limit: 4..256]
  /// Smallest size the text may shrink to so it fits its rect (pixels); 0
  /// keeps `size`. [Limit: 0, or 4..size]
  float minSize = 0;
  Color color{1};
  bool bold = false;
  UiAlign alignX = UiAlign::Start;  ///< Left, centre, right.
  UiAlign alignY = UiAlign::Start;  ///< Top, middle, bottom.
  bool wrap = true;                 ///< Break lines between words to stay within the width.
  /// Draw a soft dark outline under the glyphs, readable over any 3D view.
  bool shadow = false;
};

/// Limits the commands that follow to a rectangle (scroll areas, masks).
struct UiClipPush {
  UiRect rect;
};
struct UiClipPop {};

using UiCommand = std::variant<UiBox, UiImage, UiText, UiClipPush, UiClipPop>;

class UiDrawList {
 public:
  void clear() { commands_.clear(); }
  void box(const UiBox& b) { commands_.emplace_back(b); }
  /// Shorthand for a plain, optionally rounded box.
  void box(const UiRect& r, const Color& color, float cornerRadius = 0);
  void image(UiImage i) { commands_.emplace_back(std::move(i)); }
  void text(UiText t) { commands_.emplace_back(std::move(t)); }
  /// Shorthand for one line of text at a top-left point.
  void text(const std::string& s, float x, float y, float size, const Color& color);
  void pushClip(const UiRect& r) { commands_.emplace_back(UiClipPush{r}); }
  void popClip() { commands_.emplace_back(UiClipPop{}); }

  const std::vector<UiCommand>& commands() const { return commands_; }
  /// Index of the last command that hides everything drawn before it (and the
  /// 3D view): an opaque, square-cornered, unclipped box or plain image over
  /// the whole w x h area (a render texture counts as opaque: its camera
  /// clears it with an opaque colour). Drawing may start there. None when
  /// nothing covers.
  std::optional<std::size_t> lastOpaqueCover(float w, float h) const;
  bool empty() const { return commands_.empty(); }

 private:
  std::vector<UiCommand> commands_;
};

/// One look for every screen: the UI code takes its colours and sizes from
/// here so buttons, sliders, toggles and windows match.
struct UiStyle {
  Color panel{0.09f, 0.09f, 0.12f, 0.92f};        ///< Window background.
  Color panelBorder{0.95f, 0.75f, 0.42f, 0.55f};  ///< Warm lamp-light edge.
  Color button{0.20f, 0.19f, 0.24f, 0.95f};
  Color buttonHover{0.28f, 0.26f, 0.32f, 0.95f};
  Color buttonPressed{0.14f, 0.13f, 0.17f, 0.95f};
  Color buttonDisabled{0.16f, 0.16f, 0.18f, 0.6f};
  Color accent{0.98f, 0.71f, 0.30f, 1};     ///< Slider fills, toggles on, highlights.
  Color track{0.05f, 0.05f, 0.07f, 0.85f};  ///< Slider and bar backgrounds.
  Color text{0.96f, 0.94f, 0.90f, 1};
  Color textMuted{0.70f, 0.68f, 0.66f, 1};
  Color textDisabled{0.50f, 0.50f, 0.52f, 1};
  Color shadow{0, 0, 0, 0.45f};
  float cornerRadius = 12;  ///< Windows and buttons (pixels at 720 p).
  float borderWidth = 2;
  float shadowSoftness = 14;
  float shadowOffset = 5;
  float fontSize = 26;  ///< Body text (pixels at 720 p).
  float titleSize = 40;
};

}  // namespace nl
