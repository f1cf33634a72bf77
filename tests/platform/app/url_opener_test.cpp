/*
 * Checks that UrlOpener passes well-formed https addresses to an external program as one unchanged
 * argument, and turns down others with a single warning. A small shell command stands in for the
 * browser and writes its argument count and first argument to a file. Tests open an address, wait
 * for the child to end, then read that file and the captured log lines.
 */
#include "platform/app/url_opener.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/log.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

// The listener's lambda holds this, so the object must stay where it was built. lines is declared
// first: it exists before the listener can write to it and is destroyed after it.
struct LogCapture {
  std::vector<std::string> lines;
  log::Listener listener{[this](log::Level level, std::string_view line) {
    if (level >= log::Level::Warn) lines.emplace_back(line);
  }};
};

// The injected "browser": a program that records its arguments in a file.
struct RecordingLauncher {
  // The process id separates test runs going on at the same time. Launchers within one process
  // share the name, so each must delete its file, or the next would read old output.
  fs::path out = fs::temp_directory_path() / ("nl-open-" + std::to_string(::getpid()));
  // $0 is the output file; the address arrives as "$1". printf, not echo, so
  // the argument is written exactly as received.
  std::vector<std::string> command{"/bin/sh", "-c", R"(printf '%s\n' "$#" "$1" > "$0")",
                                   out.string()};
  ~RecordingLauncher() {
    std::error_code ec;
    fs::remove(out, ec);
  }
  RecordingLauncher() = default;
  RecordingLauncher(const RecordingLauncher&) = delete;
  RecordingLauncher& operator=(const RecordingLauncher&) = delete;

  // Waits up to 500 times 10 ms, about 5 s, for the child to end, since reading earlier could find
  // a half-written file. A file that was never created gives an empty string.
  std::string recorded(UrlOpener& opener) const {
    for (int i = 0; i < 500 && opener.running() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST(UrlOpener, RefusesAnythingButHttps) {
  // The row with a NUL passes its length, 20 characters of address plus 2, because a plain literal
  // would end at the NUL and leave an ordinary https address.
  const std::string refused[] = {
      "",
      "http://example.com/",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com/",
      "mailto:someone@example.com",
      "https:example.com",
      "https://",
      "https:///path",
      "https://user@/path",
      " https://example.com/",
      "https://example.com/ --new-window",
      "https://example.com/\n",
      "https://example.com/\tx",
      std::string("https://example.com/\0x", 22),
      "https://example.com/\x7f",
      "https://ex\xc3\xa4mple.com/",
      "https://example.com/" + std::string(9000, 'a'),
      "-https://example.com/",
  };
  RecordingLauncher launcher;
  UrlOpener opener(launcher.command);
  for (const auto& url : refused) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(urlRefusal(url).empty());
    LogCapture logs;
    EXPECT_FALSE(opener.open(url));
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  EXPECT_EQ(opener.running(), 0u);
  EXPECT_FALSE(fs::exists(launcher.out)) << "the launcher was never started";
}

TEST(UrlOpener, LaunchesProgramWithTheAddressAsOneArgument) {
  // The recorded text is compared with the input itself, so the upper-case scheme and host must be
  // accepted and also handed on without being rewritten.
  const std::string accepted[] = {
      "https://example.com",
      "HTTPS://Example.COM/Store",
      "https://user@example.com:8443/p?id=com.example.game&hl=en#top",
      // Shell syntax stays inert: no shell ever sees it.
      "https://example.com/a;b|c&d$(touch%20x)`id`'q'\"r\"*?<>",
      "https://[::1]:443/",
  };
  for (const auto& url : accepted) {
    SCOPED_TRACE(url);
    EXPECT_EQ(urlRefusal(url), "");
    RecordingLauncher launcher;
    UrlOpener opener(launcher.command);
    LogCapture logs;
    ASSERT_TRUE(opener.open(url));
    // The first line is the argument count: 1 shows that the address was not split.
    EXPECT_EQ(launcher.recorded(opener), "1\n" + url + "\n");
    EXPECT_TRUE(logs.lines.empty());
  }
}

TEST(UrlOpener, MissingLauncherIsAnError) {
  UrlOpener opener({"nightlatch-no-such-program"});
  LogCapture logs;
  EXPECT_FALSE(opener.open("https://example.com/"));
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("nightlatch-no-such-program"), std::string::npos);
}

}  // namespace
}  // namespace nl
