#pragma once
// Frame-time figures for --stats: how long each frame's work took. The
// figures are kept as a histogram of fixed size, so a run of any length uses
// the same memory; percentiles are exact to within half a bucket (0.5 %).

#include <array>
#include <cstdint>
#include <string>

namespace nl {

class FrameTimes {
 public:
  void add(double milliseconds);
  int frames() const { return frames_; }
  /// [Limit: 0..1] The value below which `fraction` of the frames fall.
  double percentile(double fraction) const;
  /// "frames 600, median 0.41 ms, p99 0.93 ms" (prefixed with `what`).
  std::string summary(const std::string& what) const;

  /// Buckets grow by 1 % from 1 µs to 100 s; times outside fall in the end ones.
  static constexpr double kSmallestMs = 1e-3;
  static constexpr double kGrowth = 1.01;
  static constexpr int kBuckets = 1852;

 private:
  std::array<std::uint32_t, kBuckets> counts_{};
  int frames_ = 0;
  double min_ = 0;
  double max_ = 0;
};

}  // namespace nl
