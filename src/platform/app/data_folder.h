#pragma once
// The user's data folder: preferences, log file and caches live here.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nl {

struct DataFolder {
  std::filesystem::path path;  // set when ok()
  std::string error;           // why no folder could be had
  /// Empty when files can be made in the folder; else why not (the run then
  /// reads what is there and saves nothing).
  std::string readOnly;
  [[nodiscard]] bool ok() const { return error.empty(); }
  [[nodiscard]] bool writable() const { return readOnly.empty(); }
};

/// Reads an environment variable; absent gives nullopt.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
[[nodiscard]] std::optional<std::string> systemEnv(const char* name);

/// `overrideDir` (from --data-dir) if given, else $XDG_DATA_HOME/nightlatch,
/// else $HOME/.local/share/nightlatch. The folder is created if missing and
/// must be a folder; one where no file can be made is handed back read-only.
[[nodiscard]] DataFolder resolveDataFolder(std::optional<std::string_view> overrideDir,
                                           const EnvLookup& env = systemEnv);

}  // namespace nl
