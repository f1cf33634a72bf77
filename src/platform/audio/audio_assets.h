#pragma once
// The "audio" asset kind: a name is looked up as content/audio/NAME.toml (a
// synthesis recipe) and then as content/audio/NAME.wav.

#include <string>

#include "platform/core/asset.h"

namespace nl {

struct AudioAssetOptions {
  /// Folder of the clip cache (the data folder's cache/); empty = no cache.
  std::string cacheDir;
  /// Off in runs without sound: a recipe's clip then has its length at once
  /// and its samples only if something asks for them (nothing does headless).
  bool render = true;
};

/// Registers the "audio" loader; `contentDir` is the content/ folder.
void registerAudioAssets(AssetLibrary& assets, const std::string& contentDir,
                         AudioAssetOptions options = {});

/// Loads one clip by name from `contentDir`/audio without keeping it.
[[nodiscard]] AssetResult loadAudioAsset(const std::string& contentDir, std::string_view name,
                                         const AudioAssetOptions& options = {});

}  // namespace nl
