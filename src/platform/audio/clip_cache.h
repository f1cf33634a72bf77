#pragma once
// Synthesised clips kept on disk, so a clip is rendered once per recipe and
// not at every start. A file is keyed by the recipe's text and the synth
// version; one that does not match, or is damaged, is rendered again.
//
//   ClipCache cache(dataDir / "cache");
//   auto clip = cache.load("door_creak", key);  // null when absent or stale
//   if (!clip) cache.save("door_creak", key, *(clip = synthesize(recipe)));

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace nl {

class ClipCache {
 public:
  /// Files go to `dir`/audio/. An empty `dir` caches nothing.
  explicit ClipCache(std::filesystem::path dir);

  /// Key of a recipe: its text and the synth version (FNV-1a, 64 bits).
  static std::uint64_t keyOf(std::string_view recipeText);

  /// The cached clip of `name` made with `key`, or null (a stale or damaged
  /// file is logged and left to be replaced).
  std::shared_ptr<AudioClip> load(std::string_view name, std::uint64_t key) const;
  /// Writes the clip (16-bit samples, which is what is played) through a
  /// temporary file; a failure is logged and costs only the cache.
  void save(std::string_view name, std::uint64_t key, const AudioClip& clip) const;

  /// Where the clip of `name` is kept.
  std::filesystem::path pathOf(std::string_view name) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace nl
