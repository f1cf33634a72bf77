/*
 * Gives a test an X display by launching a private Xvfb child process, or by falling back to the
 * DISPLAY already in the environment. The child sends its display number back through a pipe, and
 * the parent publishes it in DISPLAY for libraries that open a window later. The object owns the
 * child and the earlier DISPLAY value, so it must outlive whatever draws on the display. Its
 * destructor ends the server and restores the variable.
 */
#include "virtual_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

// Mesa, LLVM and Xlib keep one-off allocations for the life of the process;
// they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX\nleak:libGLX_mesa\nleak:libX11\nleak:libxcb\nleak:libLLVM\nleak:_dri.so\n"
         "leak:libgallium\nleak:libglapi\nleak:libSDL2\nleak:libEGL\nleak:libdrm\n"
         "leak:libfontconfig\nleak:libdbus\n";
}

namespace nl::testing {

namespace {

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // The last entry has no colon after it, so its end becomes p.size() and start then passes it.
  // With "/usr/bin:/bin", start goes 0, 9, 14 and the loop stops because 14 > 13.
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    const std::string candidate = p.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(std::string& why) {
  // Mesa's driver is unloaded when the window closes; pinned, its one-off
  // allocations keep names the leak checker's suppressions can match.
  for (const char* lib :
       {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1"})
    dlopen(lib, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  std::unique_ptr<VirtualDisplay> d(new VirtualDisplay());
  // Read before DISPLAY is overwritten below; the flag keeps "unset" apart from "set but empty"
  // for the destructor.
  if (const char* prev = std::getenv("DISPLAY")) {
    d->previous_ = prev;
    d->hadPrevious_ = true;
  }
  // SDL should not try a Wayland session beside the X server we pick.
  setenv("SDL_VIDEODRIVER", "x11", 1);

  if (onPath("Xvfb")) {
    int fds[2];
    if (pipe(fds) == 0) {
      const pid_t pid = fork();
      if (pid == 0) {
        // Child: -displayfd makes Xvfb pick a free display and tell us which.
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
          dup2(devnull, 0);
          dup2(devnull, 1);
          dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
      }
      // The parent must drop its own write end, or read() would never see end of file when the
      // child dies early.
      close(fds[1]);
      if (pid > 0) {
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < deadline) {
          pollfd p{fds[0], POLLIN, 0};
          // A short wait lets the deadline be checked about five times a second; an interrupted
          // poll is simply retried.
          if (poll(&p, 1, 200) <= 0) continue;
          char c = 0;
          const ssize_t n = read(fds[0], &c, 1);
          if (n <= 0) break;
          if (c == '\n')
            done = true;
          else
            number += c;
        }
        close(fds[0]);
        // The newline proves the number is complete: "99\n" gives the name ":99".
        if (done && !number.empty()) {
          d->pid_ = pid;
          d->name_ = ":" + number;
          setenv("DISPLAY", d->name_.c_str(), 1);
          return d;
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        why = "Xvfb did not report a display within 20 s; ";
      } else {
        close(fds[0]);
        why = "cannot start Xvfb; ";
      }
    }
  } else {
    why = "Xvfb is not installed (package xvfb); ";
  }
  // pid_ is still 0 here, so the destructor will not signal a server that belongs to someone else.
  if (d->hadPrevious_ && !d->previous_.empty()) {
    d->name_ = d->previous_;
    why.clear();
    return d;
  }
  why += "and DISPLAY is not set";
  return nullptr;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Reaps the child, so no zombie stays behind for the rest of the test run.
    waitpid(pid_, nullptr, 0);
  }
  if (hadPrevious_)
    setenv("DISPLAY", previous_.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace nl::testing
