#pragma once
// An image a camera draws into and a UI image shows (the minimap). Only its
// size lives here; the renderer keeps the GPU side and makes it on first use.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"

namespace nl {

class AssetLibrary;

class RenderTexture : public Asset {
 public:
  static constexpr std::string_view kAssetKind = "render_texture";

  /// [Limit: 1..4096 each; larger values are clamped]
  RenderTexture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Unique for the life of the process, so the renderer can key its GPU side.
  std::uint64_t serial() const { return serial_; }

  /// Registers the "render_texture" asset kind: a name "minimap" gives a
  /// 512 x 512 texture, "minimap@256x128" one of that size. Every field naming
  /// the same name shares one texture.
  static void registerAssetKind(AssetLibrary& assets);

 private:
  int width_;
  int height_;
  std::uint64_t serial_;
};

}  // namespace nl
