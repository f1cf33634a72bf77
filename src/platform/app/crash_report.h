#pragma once
// The crash report. On a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL) the game appends a short report to its log file: the version, the
// scene, the last log lines and a backtrace. It tells the player on stderr
// where the file is, then hands the signal on, so the process still dies of it
// (or a sanitizer that was there first reports it too).
//
// Signal handlers belong to the whole process, so at most one CrashReport is
// installed at a time; a second one installs nothing.

#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace nl {

class CrashReport {
 public:
  /// Installs the handlers; reports are appended to `logPath`.
  CrashReport(const std::string& logPath, std::string_view version);
  /// Puts back the handlers that were there before.
  ~CrashReport();
  CrashReport(const CrashReport&) = delete;
  CrashReport& operator=(const CrashReport&) = delete;

  /// False when another CrashReport already holds the handlers.
  [[nodiscard]] bool installed() const { return installed_; }
  /// The scene a report names; cheap when the name did not change.
  void setScene(std::string_view name);

 private:
  bool installed_ = false;
  log::Listener recentLines_;
};

}  // namespace nl
