#pragma once
// The benchmarks that start the game as a program read what it prints.

#include <cstdio>
#include <string>

namespace nl::bench {

/// Runs `command` through the shell and returns its standard output (its
/// errors are dropped); empty when it cannot be started.
inline std::string runCommand(const std::string& command) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

}  // namespace nl::bench
