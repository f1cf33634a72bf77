/*
 * Maps pattern names to enum values and back through one shared table, so the two directions can't
 * drift apart.
 */
#include "platform/render/material.h"

#include <array>
#include <utility>

namespace nl {

namespace {

// The size comes from kSurfacePatternCount, so a new pattern needs the enum value, the count and a
// row here.
constexpr std::array<std::pair<std::string_view, SurfacePattern>, kSurfacePatternCount> kPatterns{{
    {"none", SurfacePattern::None},
    {"wood", SurfacePattern::Wood},
    {"tiles", SurfacePattern::Tiles},
    {"wallpaper", SurfacePattern::Wallpaper},
    {"fabric", SurfacePattern::Fabric},
    {"glass", SurfacePattern::Glass},
    {"metal", SurfacePattern::Metal},
    {"brick", SurfacePattern::Brick},
    {"siding", SurfacePattern::Siding},
    {"grass", SurfacePattern::Grass},
    {"gravel", SurfacePattern::Gravel},
    {"sky", SurfacePattern::Sky},
}};

}  // namespace

bool parseSurfacePattern(std::string_view name, SurfacePattern& out) {
  if (name.empty()) {
    out = SurfacePattern::None;
    return true;
  }
  for (const auto& [n, p] : kPatterns) {
    if (n == name) {
      out = p;
      return true;
    }
  }
  // out keeps its old value here, so callers choose their own fallback.
  return false;
}

std::string_view surfacePatternName(SurfacePattern p) {
  for (const auto& [n, q] : kPatterns)
    if (q == p) return n;
  return "none";
}

}  // namespace nl
