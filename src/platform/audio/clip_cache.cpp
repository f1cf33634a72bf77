/*
 * Keeps rendered clips on disk as a raw header followed by 16-bit samples, one file per clip name.
 * A caller gets a key from keyOf, tries load with it, and on null renders the clip and hands it to
 * save with the same key. Both sides find the file through pathOf, and the key in the header
 * decides whether the content still fits the recipe. Problems with a file end in a null result or
 * a skipped write, so the caller needs no error path of its own.
 */
#include "platform/audio/clip_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace nl {

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, 8> kMagic{'N', 'L', 'C', 'L', 'I', 'P', '1', '\n'};

// Written and read as raw memory, so field order, sizes and byte order are the file format; a
// changed layout needs a new kMagic. `samples` counts values over all channels, not frames.
struct Header {
  std::array<char, 8> magic;
  std::uint64_t key;
  std::uint32_t channels;
  std::uint32_t sampleRate;
  std::uint64_t samples;
};

}  // namespace

ClipCache::ClipCache(fs::path dir) : dir_(std::move(dir)) {}

std::uint64_t ClipCache::keyOf(std::string_view recipeText) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
  for (char c : recipeText) mix(static_cast<unsigned char>(c));
  // The version goes in byte by byte, lowest first, so a new synth version gives the same recipe
  // text another key and its old file turns stale.
  for (int shift = 0; shift < 32; shift += 8)
    mix(static_cast<unsigned char>(static_cast<unsigned>(kSynthVersion) >> shift));
  return h;
}

fs::path ClipCache::pathOf(std::string_view name) const {
  // Names may have folders (music/theme); one flat file per clip.
  std::string flat(name);
  std::replace(flat.begin(), flat.end(), '/', '_');
  std::replace(flat.begin(), flat.end(), '\\', '_');
  return dir_ / "audio" / (flat + ".clip");
}

std::shared_ptr<AudioClip> ClipCache::load(std::string_view name, std::uint64_t key) const {
  if (dir_.empty()) return nullptr;
  const fs::path path = pathOf(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || h.magic != kMagic) {
    log::warn("sound cache: {} is not a cached clip; making it again", path.string());
    return nullptr;
  }
  // Checked before the size, so a stale file returns null without a log line.
  if (h.key != key) return nullptr;  // the recipe or the synth changed since
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The length must fit the header exactly: 1000 samples need 32 + 2000 = 2032 bytes, so a file
  // cut short fails here.
  if (ec || (h.channels != 1 && h.channels != 2) || h.sampleRate == 0 ||
      size != sizeof h + h.samples * sizeof(std::int16_t)) {
    log::warn("sound cache: {} is damaged; making it again", path.string());
    return nullptr;
  }
  std::vector<std::int16_t> pcm(h.samples);
  in.read(reinterpret_cast<char*>(pcm.data()),
          static_cast<std::streamsize>(pcm.size() * sizeof(std::int16_t)));
  if (!in) {
    log::warn("sound cache: cannot read {}; making it again", path.string());
    return nullptr;
  }
  std::vector<float> samples(pcm.size());
  std::transform(pcm.begin(), pcm.end(), samples.begin(),
                 [](std::int16_t s) { return static_cast<float>(s) / 32767.0f; });
  return std::make_shared<AudioClip>(std::move(samples), static_cast<int>(h.channels),
                                     static_cast<int>(h.sampleRate));
}

void ClipCache::save(std::string_view name, std::uint64_t key, const AudioClip& clip) const {
  if (dir_.empty() || !clip.rendered()) return;
  const fs::path path = pathOf(name);
  std::error_code ec;
  // The result is not checked here: without the folder the stream below fails to open, and that is
  // reported.
  fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Header h{kMagic, key, static_cast<std::uint32_t>(clip.channels()),
             static_cast<std::uint32_t>(clip.sampleRate()), clip.samples().size()};
    std::vector<std::int16_t> pcm(clip.samples().size());
    std::transform(clip.samples().begin(), clip.samples().end(), pcm.begin(), [](float s) {
      // Clamping keeps loud samples from wrapping round. 1.0 becomes 32767, and load divides by
      // the same 32767 to get 1.0 back.
      return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(pcm.data()),
              static_cast<std::streamsize>(pcm.size() * sizeof(std::int16_t)));
    if (!out) {
      log::warn("sound cache: cannot write {}", temp.string());
      // Closed first because some platforms refuse to delete an open file.
      out.close();
      fs::remove(temp, ec);
      return;
    }
  }
  // Runs after the block above has closed the stream. The rename replaces an older file in one
  // step, so load does not meet a half-written clip under the final name.
  fs::rename(temp, path, ec);
  if (ec) {
    log::warn("sound cache: cannot write {}: {}", path.string(), ec.message());
    fs::remove(temp, ec);
  }
}

}  // namespace nl
