#pragma once
// How a surface looks: a colour, a glow and one of a few procedural patterns.
// Colours are as seen on screen (sRGB); lighting happens in linear space.

#include <string_view>

#include "platform/core/math.h"

namespace nl {

enum class SurfacePattern {
  None,
  Wood,       ///< Planks with grain, along the surface's first axis.
  Tiles,      ///< Square tiles with grout lines.
  Wallpaper,  ///< Vertical stripes with a small motif.
  Fabric,     ///< Fine weave.
  Glass,      ///< Transparent (the colour's alpha, at most 0.6) with a bright sheen.
  Metal,      ///< Brushed, with a sharp highlight.
  Brick,      ///< Staggered courses of bricks; the tint is the mortar.
  Siding,     ///< Overlapping horizontal boards (a house's outside).
  Grass,      ///< Patchy lawn seen from above.
  Gravel,     ///< Small stones with gaps between them.
  Sky,        ///< Night sky with stars (the tint): unlit, beyond the fog, lighter at the horizon.
};

inline constexpr int kSurfacePatternCount = 12;

/// Parses "none", "wood", "tiles", "wallpaper", "fabric", "glass", "metal",
/// "brick", "siding", "grass", "gravel", "sky" (empty means none); false if unknown.
bool parseSurfacePattern(std::string_view name, SurfacePattern& out);
std::string_view surfacePatternName(SurfacePattern p);

struct Material {
  Color color{0.8f, 0.8f, 0.8f, 1};  ///< Base colour; alpha < 1 makes it see-through.
  Vec3 emissive{0};  ///< Light the surface gives off itself (a lamp shade). [Limit: >= 0]
  SurfacePattern pattern = SurfacePattern::None;
  /// Second colour of the pattern (plank seams, grout, stripes); alpha 0 means
  /// a darker shade of `color`.
  Color tint{0, 0, 0, 0};
  /// Pattern size factor: 2 makes planks and tiles twice as large. [Limit: > 0]
  float scale = 1;
  bool doubleSided = false;  ///< Draw the back faces too (thin panes, cloth).

  /// Drawn after solid surfaces, sorted far to near.
  bool transparent() const { return pattern == SurfacePattern::Glass || color.a < 0.999f; }
};

}  // namespace nl
