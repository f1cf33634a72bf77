#pragma once
// A display for GL tests and benchmarks: a private Xvfb server (Mesa's
// llvmpipe draws there), else the DISPLAY already set. The server is ended
// when the object goes.

#include <memory>
#include <string>

namespace nl::testing {

class VirtualDisplay {
 public:
  /// Null with `why` filled when no X server can be had at all.
  static std::unique_ptr<VirtualDisplay> start(std::string& why);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }
  bool ownServer() const { return pid_ > 0; }
  /// Process id of the private server, 0 when DISPLAY was used.
  int serverPid() const { return pid_; }

 private:
  VirtualDisplay() = default;
  std::string name_;
  int pid_ = 0;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace nl::testing
