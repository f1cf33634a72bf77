#pragma once
// Plain types shared by the widgets, the event system and the renderer.
// Screen space throughout: window pixels, origin at the top-left corner, x to
// the right, y downwards (the way SDL reports pointers and text is laid out).

#include <string_view>

#include "platform/core/math.h"

namespace nl {

class Component;

/// An axis-aligned rectangle in window pixels.
struct Rect {
  float x = 0;  ///< Left edge (px).
  float y = 0;  ///< Top edge (px).
  float w = 0;  ///< Width (px). [Limit: >= 0 for a visible rect]
  float h = 0;  ///< Height (px). [Limit: >= 0 for a visible rect]

  bool contains(const Vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  Vec2 size() const { return {w, h}; }
  bool operator==(const Rect&) const = default;
};

/// Where text sits inside its rect.
enum class Align {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// How an image shows a partial fill amount.
enum class FillMethod {
  None,        ///< Fill amount ignored; the whole image is drawn.
  Horizontal,  ///< Origin 0 fills from the left, 1 from the right.
  Vertical,    ///< Origin 0 fills from the bottom, 1 from the top.
  Radial,      ///< Clockwise from the top; origin ignored.
};

/// Which end of a slider is its minimum.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

enum class DrawKind {
  Image,   ///< A filled shape: rect, rounded rect, circle or sprite.
  Text,    ///< A string in a rect.
  Slider,  ///< Track (color), fill to `fill` (fillColor), optional handle (handleColor).
  Toggle,  ///< Box (color) with a check mark (fillColor) when `fill` is 1.
  Label,   ///< Immediate-mode label; same fields as Text.
};

/// One thing to draw, in the order the renderer must draw it (later on top).
/// Views point into the widget or the UI system and stay valid until the next
/// frame begins or the widget changes.
struct DrawItem {
  DrawKind kind = DrawKind::Image;
  Rect rect;                      ///< Screen rect (px).
  Color color{1, 1, 1, 1};        ///< Main colour, already multiplied by a button tint.
  Color fillColor{1, 1, 1, 1};    ///< Slider fill, toggle check mark.
  Color handleColor{1, 1, 1, 1};  ///< Slider handle.
  std::string_view sprite;        ///< "" plain rect, "circle", or a sprite name.
  float cornerRadius = 0;         ///< Rounded corners (px). [Limit: >= 0]
  float fill = 1;                 ///< Image fill amount, slider position, toggle 0/1. [0, 1]
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;  ///< See FillMethod.
  SliderDirection direction = SliderDirection::LeftToRight;
  bool showHandle = false;  ///< Slider draws a handle.
  float handleSize = 0;     ///< Slider handle width (px).
  std::string_view text;    ///< Text and Label.
  float fontSize = 0;       ///< Glyph height (px).
  Align align = Align::UpperLeft;
  int sortOrder = 0;                  ///< Canvas sort order the item belongs to.
  const Component* source = nullptr;  ///< The widget; null for labels.
};

/// Style of an immediate-mode label.
struct LabelStyle {
  Align align = Align::UpperLeft;
  float fontSize = 14;  ///< Glyph height (px). [Limit: > 0]
  Color color{1, 1, 1, 1};
};

/// A pointer (mouse or finger) as a widget sees it.
struct PointerEvent {
  int pointerId = 0;      ///< Finger id, or Input's mouse id.
  Vec2 position{0};       ///< Now (px).
  Vec2 pressPosition{0};  ///< Where the press began (px).
  Vec2 delta{0};          ///< Movement since the previous event of this pointer (px).
  Rect rect;              ///< Screen rect of the widget receiving the event (px).
  float scale = 1;        ///< Pixels per canvas unit of the widget's canvas. [> 0]
};

/// Components that react to pointers implement this next to Component. The
/// event goes to the first enabled handler on the hit object or above it.
class PointerHandler {
 public:
  virtual void onPointerDown(const PointerEvent& /*e*/) {}
  virtual void onPointerUp(const PointerEvent& /*e*/) {}
  /// Press and release on the same handler.
  virtual void onPointerClick(const PointerEvent& /*e*/) {}
  virtual void onDrag(const PointerEvent& /*e*/) {}

 protected:
  PointerHandler() = default;
  ~PointerHandler() = default;
  PointerHandler(const PointerHandler&) = default;
  PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace nl
