// libFuzzer target: the persisted store's file reader. Whatever the file
// holds, the store starts (on defaults when the file is damaged), brings the
// game's keys into range, and what it then writes reads back the same.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

/// Memory-backed when the machine has it: the store syncs every file it writes.
fs::path scratch() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    nl::log::setConsole(false);
    return scratch() / ("nl_fuzz_store_" + std::to_string(::getpid()));
  }();
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "prefs.txt", std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  nl::KeyValueStore::Options options;
  options.rules = nl::prefs::storeRules();
  float sensitivity = 0;
  std::int32_t language = 0;
  {
    nl::KeyValueStore store(dir, options);
    sensitivity = store.getFloat("Sensitivity");
    language = store.getInt("Language");
    if (!(sensitivity >= 0 && sensitivity <= 40) || language < 0 || language > 9) std::abort();
    // A file from a newer format is left alone and nothing is written.
    if (!store.persistent()) return 0;
    store.setInt("Fuzz", 1);  // forces a write of everything it holds
    if (!store.flush()) std::abort();
  }
  nl::KeyValueStore again(dir, options);
  if (again.getFloat("Sensitivity") != sensitivity || again.getInt("Language") != language ||
      again.getInt("Fuzz") != 1)
    std::abort();
  return 0;
}
