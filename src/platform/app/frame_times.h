#pragma once
// Frame-time figures for --stats: how long each frame's work took.

#include <string>
#include <vector>

namespace nl {

class FrameTimes {
 public:
  void add(double milliseconds) { samples_.push_back(milliseconds); }
  int frames() const { return static_cast<int>(samples_.size()); }
  /// [Limit: 0..1] The value below which `fraction` of the frames fall.
  double percentile(double fraction) const;
  /// "frames 600, median 0.41 ms, p99 0.93 ms" (prefixed with `what`).
  std::string summary(const std::string& what) const;

 private:
  std::vector<double> samples_;
};

}  // namespace nl
