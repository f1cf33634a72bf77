/*
 * Probes candidate folders in a fixed order and returns the first that holds scenes/build.toml,
 * changing nothing on disk.
 */
#include "platform/content/content_paths.h"

#include <filesystem>
#include <system_error>

namespace nl {

namespace fs = std::filesystem;

static bool looksLikeContent(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p / "scenes" / "build.toml", ec);
}

std::string findContentDir(const std::string& explicitDir, const std::string& exePath) {
  if (!explicitDir.empty()) return looksLikeContent(explicitDir) ? explicitDir : std::string();
  std::error_code ec;
  fs::path exe = exePath.empty() ? fs::canonical("/proc/self/exe", ec) : fs::absolute(exePath, ec);
  // If the binary's path can't be resolved, both searches that start from it are skipped and just
  // the compiled-in source folder is left to try.
  if (!ec && !exe.empty()) {
    const fs::path bin = exe.parent_path();
    // An installed game (prefix/bin/nightlatch) comes first: a stray folder
    // named content above the prefix must not shadow it.
    const fs::path installed = (bin / ".." / "share" / "nightlatch" / "content").lexically_normal();
    if (looksLikeContent(installed)) return installed.string();
    // For /a/build/bin this tries /a/build/bin/content, /a/build/content and /a/content, then ends
    // without trying /content, since the root stops the loop.
    for (fs::path dir = bin; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (looksLikeContent(dir / "content")) return (dir / "content").string();
    }
  }
#ifdef NL_SOURCE_CONTENT_DIR
  if (looksLikeContent(NL_SOURCE_CONTENT_DIR)) return NL_SOURCE_CONTENT_DIR;
#endif
  return {};
}

}  // namespace nl
