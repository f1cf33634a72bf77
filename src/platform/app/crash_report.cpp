#include "platform/app/crash_report.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace nl {
namespace {

// Everything the handler reads is kept ready in fixed buffers: inside a
// signal handler nothing may allocate, lock or format through stdio.
constexpr std::array kSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kLines = 16;       // last log lines kept for the report
constexpr int kLineBytes = 240;  // longer lines are cut
constexpr int kFrames = 64;      // backtrace depth

struct State {
  int fd = -1;  // the log file, opened for appending; -1 = report to stderr
  char logPath[1024] = {};
  char version[32] = {};
  // Two scene-name buffers: the one not published is written, then published,
  // so a handler never reads a name half-way through a change.
  char scene[2][128] = {};
  std::atomic<int> sceneIndex{0};
  char lines[kLines][kLineBytes] = {};
  std::atomic<unsigned> nextLine{0};
  std::array<struct sigaction, kSignals.size()> previous{};
  std::unique_ptr<char[]> altStack;
  volatile std::sig_atomic_t reporting = 0;
};

State g;
bool g_installed = false;  // main thread only, outside any handler

void copyText(char* dst, std::size_t size, std::string_view src) {
  const std::size_t n = std::min(size - 1, src.size());
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

// Async-signal-safe output: write(2) of plain text and decimal numbers.
void put(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void putNumber(int fd, long value) {
  char buf[24];
  char* p = buf + sizeof buf;
  *--p = '\0';
  const bool negative = value < 0;
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : value;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  put(fd, p);
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
  }
  return "signal";
}

void writeReport(int fd, int sig) {
  put(fd, "=== Nightlatch crash report ===\nsignal: ");
  put(fd, signalName(sig));
  put(fd, " (");
  putNumber(fd, sig);
  put(fd, ")\nversion: ");
  put(fd, g.version);
  put(fd, "\nscene: ");
  put(fd, g.scene[g.sceneIndex.load()]);
  put(fd, "\nlast log lines:\n");
  const unsigned next = g.nextLine.load();
  for (unsigned i = next > kLines ? next - kLines : 0; i < next; ++i) {
    put(fd, "  ");
    put(fd, g.lines[i % kLines]);
    put(fd, "\n");
  }
  put(fd, "backtrace:\n");
  void* frames[kFrames];
  const int n = ::backtrace(frames, kFrames);
  ::backtrace_symbols_fd(frames, n, fd);
  put(fd, "=== end of crash report ===\n");
}

std::size_t slotOf(int sig) {
  return static_cast<std::size_t>(std::find(kSignals.begin(), kSignals.end(), sig) -
                                  kSignals.begin());
}

extern "C" void onFatalSignal(int sig, siginfo_t* info, void*) {
  if (!g.reporting) {
    g.reporting = 1;
    writeReport(g.fd >= 0 ? g.fd : STDERR_FILENO, sig);
    put(STDERR_FILENO, "nightlatch: crashed (");
    put(STDERR_FILENO, signalName(sig));
    if (g.fd >= 0) {
      put(STDERR_FILENO, "); a crash report is in ");
      put(STDERR_FILENO, g.logPath);
      put(STDERR_FILENO, " - please attach it to your bug report\n");
    } else {
      put(STDERR_FILENO, "); the crash report is above\n");
    }
  }
  // Hand the signal to whoever had it before: a sanitizer's handler, or the
  // default action, which ends the process with this signal. An ignored fatal
  // signal would only fault again, so that case gets the default too.
  struct sigaction before = g.previous[slotOf(sig)];
  if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
  ::sigaction(sig, &before, nullptr);
  // A fault raised by the kernel comes again when the instruction is retried
  // on return; a signal sent by a process (kill, abort) has to be raised anew.
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

}  // namespace

CrashReport::CrashReport(const std::string& logPath, std::string_view version)
    : recentLines_([this](log::Level, std::string_view line) {
        if (!installed_) return;
        const unsigned i = g.nextLine.load();
        copyText(g.lines[i % kLines], kLineBytes, line);
        g.nextLine.store(i + 1);
      }) {
  if (g_installed) return;
  g_installed = installed_ = true;
  copyText(g.logPath, sizeof g.logPath, logPath);
  copyText(g.version, sizeof g.version, version);
  copyText(g.scene[0], sizeof g.scene[0], "(none yet)");
  g.sceneIndex.store(0);
  g.nextLine.store(0);
  g.reporting = 0;
  g.fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  // The first backtrace loads the unwinder (a dlopen that may allocate), so it
  // happens here rather than in the handler.
  void* warm[2];
  ::backtrace(warm, 2);
  // A stack overflow leaves no stack to report from: give the handlers one of
  // their own, unless something (a sanitizer) already did.
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    const std::size_t size = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
    g.altStack = std::make_unique<char[]>(size);
    stack_t mine{};
    mine.ss_sp = g.altStack.get();
    mine.ss_size = size;
    if (::sigaltstack(&mine, nullptr) != 0) g.altStack.reset();
  }
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &action, &g.previous[i]);
}

CrashReport::~CrashReport() {
  if (!installed_) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &g.previous[i], nullptr);
  if (g.altStack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    g.altStack.reset();
  }
  if (g.fd >= 0) ::close(g.fd);
  g.fd = -1;
  g_installed = installed_ = false;
}

void CrashReport::setScene(std::string_view name) {
  if (!installed_) return;
  const int shown = g.sceneIndex.load();
  if (name == g.scene[shown]) return;
  const int other = 1 - shown;
  copyText(g.scene[other], sizeof g.scene[other], name);
  g.sceneIndex.store(other);
}

}  // namespace nl
