#include "platform/audio/audio_assets.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/audio/synth.h"

namespace nl {

namespace fs = std::filesystem;

AssetResult loadAudioAsset(const std::string& contentDir, std::string_view name) {
  // Names come from content files; keep them inside the audio folder.
  const fs::path rel(name);
  if (name.empty() || rel.is_absolute() || rel.has_root_name() ||
      std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; }))
    return {nullptr, fmt::format("audio asset name '{}' must be a plain name under audio/", name)};
  const fs::path base = fs::path(contentDir) / "audio" / rel;
  fs::path recipe = base;
  recipe += ".toml";
  fs::path wav = base;
  wav += ".wav";
  std::error_code ec;
  if (fs::exists(recipe, ec)) {
    SynthRecipeResult r = loadSynthRecipe(recipe.string());
    if (!r.recipe) return {nullptr, r.error};
    return {synthesize(*r.recipe), {}};
  }
  if (fs::exists(wav, ec)) {
    AudioClipResult r = loadWav(wav.string());
    return {r.clip, r.error};
  }
  return {nullptr, fmt::format("no audio asset '{}' (looked for {} and {})", name, recipe.string(),
                               wav.string())};
}

void registerAudioAssets(AssetLibrary& assets, const std::string& contentDir) {
  assets.registerKind(std::string(AudioClip::kAssetKind), [contentDir](std::string_view name) {
    return loadAudioAsset(contentDir, name);
  });
}

}  // namespace nl
