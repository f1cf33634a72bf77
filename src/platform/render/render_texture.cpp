/*
 * Makes render textures from asset names, reading an optional size after the first '@', and gives
 * each one a serial at construction.
 */
#include "platform/render/render_texture.h"

#include <algorithm>
#include <atomic>
#include <charconv>

namespace nl {

namespace {
// Atomic, so textures constructed on different threads still get different serials.
std::atomic<std::uint64_t> nextTextureSerial{1};

// The whole text must be digits: from_chars stops at the first other character, so "128x2" from
// "map@256x128x2" fails on the end check.
bool parseInt(std::string_view s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, 4096)),
      height_(std::clamp(height, 1, 4096)),
      serial_(nextTextureSerial.fetch_add(1)) {}

void RenderTexture::registerAssetKind(AssetLibrary& assets) {
  assets.registerKind(std::string(kAssetKind), [](std::string_view name) -> AssetResult {
    int w = 512, h = 512;
    if (const auto at = name.find('@'); at != std::string_view::npos) {
      const std::string_view size = name.substr(at + 1);
      const auto x = size.find('x');
      // Range is checked here because the constructor would clamp 5000 to 4096 without an error.
      if (x == std::string_view::npos || !parseInt(size.substr(0, x), w) ||
          !parseInt(size.substr(x + 1), h) || w < 1 || h < 1 || w > 4096 || h > 4096)
        return {nullptr, "render texture '" + std::string(name) +
                             "': size after '@' must read WIDTHxHEIGHT, each 1 to 4096"};
    }
    auto t = std::make_shared<RenderTexture>(w, h);
    t->setAssetName(std::string(name));
    return {std::move(t), {}};
  });
}

}  // namespace nl
