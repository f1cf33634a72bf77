/*
 * Checks a web address and hands it to a launcher program as a single argument, with no shell in
 * between. open() first clears ended launchers from the child list, then runs urlRefusal(), builds
 * the argument list and spawns. Each started pid stays in the list until running() finds that it
 * has ended, so running() is also what keeps ended launchers from lingering as zombies. Nothing
 * here waits for a launcher.
 */
#include "platform/app/url_opener.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"

namespace nl {
namespace {

constexpr std::size_t kMaxUrlBytes = 8 * 1024;
constexpr std::string_view kScheme = "https://";

// ASCII only and independent of the locale, which is enough for comparing the scheme.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The host part (without user info and port) of an https address.
std::string_view hostOf(std::string_view url) {
  std::string_view rest = url.substr(kScheme.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // User info ends at the last '@' and goes before the port search, since "user:pw@host:443" has a
  // ':' of its own.
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.starts_with('[')) rest = rest.substr(0, rest.find(':'));
  return rest;
}

// Frees the spawn attributes on every path out.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  // A copy would destroy the same attributes twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string urlRefusal(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlBytes) return "the address is longer than 8 KiB";
  const bool printable = std::all_of(url.begin(), url.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c > 0x20 && c < 0x7f;
  });
  // Checked before the host is cut out, so open() can log the host without control bytes.
  if (!printable) return "the address contains a space, a control or a non-ASCII character";
  const bool https =
      url.size() >= kScheme.size() && std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                                                 [](char a, char b) { return a == lower(b); });
  if (!https) return "only https addresses are opened";
  if (hostOf(url).empty()) return "the address has no host";
  return {};
}

UrlOpener::UrlOpener(std::vector<std::string> command) : command_(std::move(command)) {}

UrlOpener::~UrlOpener() {
  (void)running();
}

bool UrlOpener::open(std::string_view url) {
  (void)running();
  // The address itself is not logged: it may carry anything, control bytes included.
  if (const std::string why = urlRefusal(url); !why.empty()) {
    log::warn("not opening a web address: {}", why);
    return false;
  }
  if (command_.empty()) {
    log::error("cannot open a web address: no browser launcher is set");
    return false;
  }
  std::vector<std::string> args = command_;
  args.emplace_back(url);
  // These pointers lead into the strings of args, which must stay alive and unchanged until the
  // spawn returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  SpawnSetup s;
  // The launcher gets no input, none of our files, default signal handling,
  // and its own session so the browser outlives a Ctrl+C in our terminal.
  posix_spawn_file_actions_addopen(&s.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Closes descriptors from 3 up; standard output and error stay shared with the launcher.
  posix_spawn_file_actions_addclosefrom_np(&s.actions, STDERR_FILENO + 1);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  // A blocked or ignored signal stays so across exec, hence both the empty mask and the reset to
  // defaults.
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &all);
  // The mask and default set above take effect only with their flags set here.
  posix_spawnattr_setflags(&s.attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  // The error comes back as the return value, not through errno.
  const int err = posix_spawnp(&pid, argv[0], &s.actions, &s.attr, argv.data(), environ);
  if (err != 0) {
    log::error("cannot open a web address: starting {} failed: {}", command_.front(),
               std::error_code(err, std::generic_category()).message());
    return false;
  }
  children_.push_back(pid);
  // Only the host is logged, which leaves out user info, path and query.
  log::info("opening https://{} in the browser", hostOf(url));
  return true;
}

std::size_t UrlOpener::running() {
  // waitpid gives 0 for a launcher still running, which stays listed. An error other than EINTR,
  // such as ECHILD, drops the pid, because later calls could not reap it either.
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno != EINTR);
  });
  return children_.size();
}

}  // namespace nl
