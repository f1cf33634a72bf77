#pragma once
// The "audio" asset kind: a name is looked up as content/audio/NAME.toml (a
// synthesis recipe) and then as content/audio/NAME.wav.

#include <string>

#include "platform/core/asset.h"

namespace nl {

/// Registers the "audio" loader; `contentDir` is the content/ folder.
void registerAudioAssets(AssetLibrary& assets, const std::string& contentDir);

/// Loads one clip by name from `contentDir`/audio without caching.
[[nodiscard]] AssetResult loadAudioAsset(const std::string& contentDir, std::string_view name);

}  // namespace nl
