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
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(exePath, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
       dir = dir.parent_path()) {
    if (looksLikeContent(dir / "content")) return (dir / "content").string();
    if (looksLikeContent(dir / "share" / "nightlatch" / "content"))
      return (dir / "share" / "nightlatch" / "content").string();
  }
#ifdef NL_SOURCE_CONTENT_DIR
  if (looksLikeContent(NL_SOURCE_CONTENT_DIR)) return NL_SOURCE_CONTENT_DIR;
#endif
  return {};
}

}  // namespace nl
