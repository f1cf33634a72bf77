#include "platform/app/data_folder.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

namespace nl {

std::optional<std::string> systemEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

DataFolder resolveDataFolder(std::optional<std::string_view> overrideDir, const EnvLookup& env) {
  namespace fs = std::filesystem;
  fs::path path;
  if (overrideDir) {
    if (overrideDir->empty()) return {{}, "--data-dir is empty"};
    path = fs::path(*overrideDir);
  } else if (const auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    // Relative values are to be ignored (XDG base directory rules).
    path = fs::path(*xdg) / "nightlatch";
  } else if (const auto home = env("HOME"); home && !home->empty()) {
    path = fs::path(*home) / ".local" / "share" / "nightlatch";
  } else {
    return {{}, "no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)"};
  }

  std::error_code ec;
  // Absolute, so a later change of working folder does not move it.
  path = fs::absolute(path, ec);
  if (ec) return {{}, fmt::format("cannot resolve data folder: {}", ec.message())};
  fs::create_directories(path, ec);
  if (ec) return {{}, fmt::format("cannot create data folder {}: {}", path.string(), ec.message())};
  if (!fs::is_directory(path, ec)) {
    return {{}, fmt::format("data folder {} is not a folder", path.string())};
  }
  if (::access(path.c_str(), W_OK | X_OK) != 0) {
    return {{},
            fmt::format("data folder {} is not writable: {}", path.string(),
                        std::error_code(errno, std::generic_category()).message())};
  }
  return {path, {}};
}

}  // namespace nl
