/*
 * Turns an asset name into a clip, from a synthesis recipe if there is one and otherwise from a
 * WAV file. A recipe is parsed at once, while its samples come from the cache or the synthesiser,
 * either right away or on first use. Failures come back as a message with a null asset.
 */
#include "platform/audio/audio_assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/audio/clip_cache.h"
#include "platform/audio/synth.h"

namespace nl {

namespace fs = std::filesystem;

AssetResult loadAudioAsset(const std::string& contentDir, std::string_view name,
                           const AudioAssetOptions& options) {
  // Names come from content files; keep them inside the audio folder.
  const fs::path rel(name);
  // Subfolders such as "ui/click" pass, but any ".." part is refused, even where the path would
  // still end up inside the folder.
  if (name.empty() || rel.is_absolute() || rel.has_root_name() ||
      std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; }))
    return {nullptr, fmt::format("audio asset name '{}' must be a plain name under audio/", name)};
  const fs::path base = fs::path(contentDir) / "audio" / rel;
  fs::path recipe = base;
  // Appends to the name instead of replacing an extension, so "step.1" becomes "step.1.toml".
  recipe += ".toml";
  fs::path wav = base;
  wav += ".wav";
  std::error_code ec;
  // A recipe wins over a WAV of the same name, and a broken one is an error, not a reason to fall
  // back.
  if (fs::exists(recipe, ec)) {
    std::ifstream in(recipe, std::ios::binary);
    if (!in) return {nullptr, fmt::format("{}: cannot open file", recipe.string())};
    std::stringstream text;
    text << in.rdbuf();
    // Parsed even when cached, so a broken recipe is reported the same way.
    SynthRecipeResult r = parseSynthRecipe(text.str(), recipe.string());
    if (!r.recipe) return {nullptr, r.error};
    const std::uint64_t key = ClipCache::keyOf(text.str());
    std::shared_ptr<const SynthRecipe> recipe = std::move(r.recipe);
    // Captures by value, because a deferred clip may run this long after the call has returned.
    auto make = [cache = ClipCache(options.cacheDir), key, recipe, clipName = std::string(name)] {
      if (auto clip = cache.load(clipName, key)) return clip;
      auto clip = synthesize(*recipe);
      cache.save(clipName, key, *clip);
      return clip;
    };
    if (options.render) return {make(), {}};
    // The length comes from the recipe alone. The inner lambda returns a copy of the samples, so
    // they outlive the temporary clip that make() gives.
    return {AudioClip::deferred(synthFrames(*recipe), recipe->channels, recipe->sampleRate,
                                [make] { return make()->samples(); }),
            {}};
  }
  if (fs::exists(wav, ec)) {
    AudioClipResult r = loadWav(wav.string());
    return {r.clip, r.error};
  }
  return {nullptr, fmt::format("no audio asset '{}' (looked for {} and {})", name, recipe.string(),
                               wav.string())};
}

void registerAudioAssets(AssetLibrary& assets, const std::string& contentDir,
                         AudioAssetOptions options) {
  assets.registerKind(std::string(AudioClip::kAssetKind),
                      [contentDir, options](std::string_view name) {
                        return loadAudioAsset(contentDir, name, options);
                      });
}

}  // namespace nl
