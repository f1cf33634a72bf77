#pragma once
// Opens a web address in the system's browser by starting a program with the
// address as its one argument (never through a shell, so nothing in the
// address is interpreted).

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace nl {

/// Why an address is refused, or empty when it may be opened: https only,
/// with a host, printable ASCII without spaces, at most 8 KiB.
[[nodiscard]] std::string urlRefusal(std::string_view url);

class UrlOpener {
 public:
  /// `command` is the program and leading arguments; the address is appended
  /// as the last argument. The program is looked up in PATH.
  explicit UrlOpener(std::vector<std::string> command = {"xdg-open"});
  /// Reaps launchers that have ended; never waits for one still running.
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  /// True when the launcher was started. A refused address or a failed start
  /// is logged and gives false.
  [[nodiscard]] bool open(std::string_view url);
  /// Reaps launchers that have ended and returns how many still run.
  [[nodiscard]] std::size_t running();

 private:
  std::vector<std::string> command_;
  std::vector<pid_t> children_;  // launchers not yet reaped
};

}  // namespace nl
