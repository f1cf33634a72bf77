/*
 * Sends each line to one shared spdlog logger and then to the registered listeners. The logger,
 * its console sink and the listener map sit in a single state object built on first use. Opening a
 * file or switching the console only edits the logger's sink list, so write() needs no knowledge
 * of where lines end up.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <map>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace nl::log {
namespace {

// The debug log is process-wide by nature (the console and one file), so its
// state lives here rather than in an object every component would have to reach.
struct State {
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::sink> console;
  std::map<int, std::function<void(Level, std::string_view)>> listeners;
  int nextId = 1;
  State() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    logger = std::make_shared<spdlog::logger>("nightlatch", console);
    logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::info);
  }
};

State& state() {
  static State s;
  return s;
}

spdlog::level::level_enum toSpd(Level l) {
  switch (l) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void openFile(const std::string& path) {
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    // Set on this sink alone, so file lines carry the date while the console keeps its shorter
    // pattern.
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l %v");
    state().logger->sinks().push_back(sink);
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the logger, so a failed open is not fatal and listeners do not see this
    // line.
    state().logger->warn("cannot open log file {}: {}", path, e.what());
  }
}

void setConsole(bool on) {
  auto& sinks = state().logger->sinks();
  auto& s = state();
  // Removing first keeps a repeated setConsole(true) from adding the sink twice and printing each
  // line double.
  std::erase(sinks, s.console);
  if (on) sinks.insert(sinks.begin(), s.console);
}

void write(Level level, std::string_view line) {
  auto& s = state();
  // The line is passed as an argument, so braces inside it are not read as format fields.
  s.logger->log(toSpd(level), "{}", line);
  // Listeners run inside the write call, in order of registration. One that destroys its own
  // Listener here would invalidate the iterator in use.
  for (auto& [id, fn] : s.listeners) fn(level, line);
}

Listener::Listener(std::function<void(Level, std::string_view)> fn) : id_(state().nextId++) {
  state().listeners.emplace(id_, std::move(fn));
}

Listener::~Listener() {
  state().listeners.erase(id_);
}

std::string escaped(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  const std::size_t shown = std::min(text.size(), maxBytes);
  out.reserve(shown + 16);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Doubling keeps a literal backslash in the text distinct from the start of an escaped byte.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      // High four bits first, then the low four: byte 0x1b becomes \x1b.
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  // The limit counts input bytes, not escaped output: 300 bytes with a limit of 120 show the first
  // 120, then "... (300 bytes in all)".
  if (shown < text.size()) out += fmt::format("... ({} bytes in all)", text.size());
  return out;
}

}  // namespace nl::log
