// Prints the figures of every synthesised sound, so a recipe can be judged
// without a loudspeaker: a creak should sit in the low mids and last, a
// shatter should be bright and short, a carpet step duller than a wooden one.
// With a second argument the clips are also written there as WAV files.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/sound_measures.h"

namespace {

// Clips are loaded once into these rows and walked twice, since one table has to be finished
// before the next can begin.
struct Row {
  std::string name;
  std::shared_ptr<nl::AudioClip> clip;
};

// The text lives in one static buffer that the next call overwrites, so use it before calling
// again, as the header loop does. 500 gives "500" and 2000 gives "2k".
const char* bandLabel(float hz) {
  static char buf[16];
  if (hz < 1000)
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(hz));
  else
    std::snprintf(buf, sizeof buf, "%gk", static_cast<double>(hz) / 1000);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string content = argc > 1 ? argv[1] : NL_SOURCE_CONTENT_DIR;
  const std::string wavDir = argc > 2 ? argv[2] : "";
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code passed in, a directory that cannot be opened yields no entries instead of
  // throwing, and the check after the loop reports it.
  for (const auto& e : std::filesystem::directory_iterator(content + "/audio", ec))
    if (e.path().extension() == ".toml") names.push_back(e.path().stem().string());
  if (ec) {
    std::fprintf(stderr, "sound_report: cannot read '%s/audio': %s\n", content.c_str(),
                 ec.message().c_str());
    return 1;
  }
  // Directory order is unspecified; sorting keeps the reports of two runs comparable line by line.
  std::sort(names.begin(), names.end());

  std::vector<Row> rows;
  int failures = 0;
  for (const std::string& name : names) {
    nl::AssetResult r = nl::loadAudioAsset(content, name);
    auto clip = std::dynamic_pointer_cast<nl::AudioClip>(r.asset);
    // The cast gives null for a failed load and also for an asset of another type. Either is
    // counted and skipped, so one bad recipe does not hide the others.
    if (!clip) {
      std::fprintf(stderr, "sound_report: %s\n", r.error.c_str());
      ++failures;
      continue;
    }
    if (!wavDir.empty() && !nl::saveWav(*clip, wavDir + "/" + name + ".wav")) {
      std::fprintf(stderr, "sound_report: cannot write '%s/%s.wav'\n", wavDir.c_str(),
                   name.c_str());
      ++failures;
    }
    // A clip whose WAV could not be written still gets its row; only the exit status shows the
    // failure.
    rows.push_back({name, clip});
  }

  std::printf(
      "| Clip | Length (s) | Peak (dBFS) | RMS (dBFS) | Loudness (LUFS) | Centroid (Hz) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (const Row& row : rows) {
    const nl::Spectrum s = nl::spectrum(*row.clip);
    std::printf(
        "| %s | %.2f | %.1f | %.1f | %.1f | %.0f |\n", row.name.c_str(),
        static_cast<double>(row.clip->length()), static_cast<double>(nl::toDbfs(row.clip->peak())),
        static_cast<double>(nl::toDbfs(row.clip->rms())),
        static_cast<double>(nl::integratedLoudness(*row.clip)), static_cast<double>(s.centroidHz));
  }

  std::printf("\nShare of the power per octave band (%%), by band centre (Hz):\n\n| Clip |");
  for (float c : nl::kOctaveCentres) std::printf(" %s |", bandLabel(c));
  std::printf("\n|---|");
  for (std::size_t i = 0; i < nl::kOctaveCentres.size(); ++i) std::printf("---:|");
  std::printf("\n");
  for (const Row& row : rows) {
    const nl::Spectrum s = nl::spectrum(*row.clip);
    std::printf("| %s |", row.name.c_str());
    // Shares come as fractions and are printed in band order, which has to match the
    // kOctaveCentres order used for the header.
    for (float share : s.bandShare) std::printf(" %.0f |", static_cast<double>(share * 100));
    std::printf("\n");
  }
  return failures == 0 ? 0 : 1;
}
