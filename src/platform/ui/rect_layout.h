#pragma once
// Rect layout of a UI object inside its parent, in canvas units (the canvas
// reference resolution, 1920x1080 by default). Origin top-left, y downwards:
// anchor (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
//
// The object's rect: the anchors mark two points of the parent rect; the size
// is their distance plus sizeDelta; the pivot point sits at the anchor point
// chosen by the pivot, moved by anchoredPosition. Equal anchors give a fixed
// size pinned to one point; anchors (0,0)-(1,1) with sizeDelta 0 stretch.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/ui/ui_types.h"

namespace nl {

class GameObject;

class RectLayout : public Component {
 public:
  static constexpr std::string_view kTypeName = "RectLayout";
  static void describe(TypeBuilder<RectLayout>& b);

  Vec2 anchorMin{0.5f, 0.5f};  ///< Parent fraction of the first anchor. [0, 1] per axis
  Vec2 anchorMax{0.5f, 0.5f};  ///< Parent fraction of the second anchor. [0, 1], >= anchorMin
  Vec2 pivot{0.5f, 0.5f};      ///< Fraction of this rect placed at the anchor point. [0, 1]
  Vec2 anchoredPosition{0};    ///< Offset of the pivot from the anchor point (canvas units).
  Vec2 sizeDelta{100, 100};    ///< Size beyond the anchors' span (canvas units).

  /// This object's rect in pixels, given its parent's rect in pixels and the
  /// canvas scale (pixels per canvas unit).
  Rect place(const Rect& parent, float scale) const;
};

/// The pixel rect of a UI object for a window size and screen density (dots
/// per inch, 0 unknown): its canvas fills the window; objects without a
/// RectLayout fill their parent. An object outside any canvas gets the whole
/// window.
Rect screenRectOf(const GameObject& object, Vec2 windowSize, float dpi = 0);
/// Pixels per canvas unit at `object`: the scale of the canvas above it (1
/// outside a canvas), raised by a TouchScale on it or above it.
float canvasScaleOf(const GameObject& object, Vec2 windowSize, float dpi = 0);

}  // namespace nl
