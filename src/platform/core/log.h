#pragma once
// The engine debug log: plain text lines to the console and to a log file in
// the data folder. Tests can listen to the lines that are written.

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace nl::log {

enum class Level { Debug, Info, Warn, Error };

/// Adds a log file (appended) beside the console. Safe to call once per run.
void openFile(const std::string& path);
/// Console output on or off (tests and bots keep it quiet).
void setConsole(bool on);
void write(Level level, std::string_view line);

/// Text from outside (a web page, a file) made safe for a log line: control
/// and non-ASCII bytes become \xNN, backslashes \\, and anything past
/// `maxBytes` is cut and counted, so no escape code reaches a terminal and no
/// page floods the log.
[[nodiscard]] std::string escaped(std::string_view text, std::size_t maxBytes = 120);

/// Receives every line while the returned guard lives.
class Listener {
 public:
  explicit Listener(std::function<void(Level, std::string_view)> fn);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  int id_;
};

template <class... A>
void debug(fmt::format_string<A...> f, A&&... a) {
  write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
  write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(fmt::format_string<A...> f, A&&... a) {
  write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
  write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace nl::log
