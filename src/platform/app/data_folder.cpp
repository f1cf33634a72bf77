#include "platform/app/data_folder.h"

#include <cerrno>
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

static DataFolder refused(std::string why) {
  DataFolder d;
  d.error = std::move(why);
  return d;
}

DataFolder resolveDataFolder(std::optional<std::string_view> overrideDir, const EnvLookup& env) {
  namespace fs = std::filesystem;
  fs::path path;
  if (overrideDir) {
    if (overrideDir->empty()) return refused("--data-dir is empty");
    path = fs::path(*overrideDir);
  } else if (const auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    // Relative values are to be ignored (XDG base directory rules).
    path = fs::path(*xdg) / "nightlatch";
  } else if (const auto home = env("HOME"); home && !home->empty()) {
    path = fs::path(*home) / ".local" / "share" / "nightlatch";
  } else {
    return refused("no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)");
  }

  std::error_code ec;
  // Absolute, so a later change of working folder does not move it.
  path = fs::absolute(path, ec);
  if (ec) return refused(fmt::format("cannot resolve data folder: {}", ec.message()));
  fs::create_directories(path, ec);
  if (ec)
    return refused(fmt::format("cannot create data folder {}: {}", path.string(), ec.message()));
  if (!fs::is_directory(path, ec)) {
    return refused(fmt::format("data folder {} is not a folder", path.string()));
  }
  // Making a file is the only true test: access() says yes to root on a
  // folder that refuses files all the same.
  std::string probe = (path / ".write-test-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return {path, {}, std::error_code(errno, std::generic_category()).message()};
  ::close(fd);
  ::unlink(probe.c_str());
  return {path, {}, {}};
}

}  // namespace nl
