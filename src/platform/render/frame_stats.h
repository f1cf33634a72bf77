#pragma once
// Per-frame timings and counts kept by the renderer, summarised for `--stats`.

#include <cstdint>
#include <vector>

namespace nl {

/// What the last frame drew.
struct RenderCounters {
  int drawCalls = 0;
  int triangles = 0;
  int lights = 0;          ///< Lights used by the main view.
  int staticBatches = 0;   ///< Merged draws of static geometry.
  int staticRebuilds = 0;  ///< Times the static batches were rebuilt since start.
  int occluded = 0;        ///< Draws in the frustum left out as hidden behind walls.
};

class FrameStats {
 public:
  /// Keeps the last `capacity` samples for percentiles; counts and sums all.
  explicit FrameStats(std::size_t capacity = 1000);

  void add(double ms);
  void reset();

  struct Summary {
    std::int64_t frames = 0;  ///< Every sample since the start or reset.
    double meanMs = 0;        ///< Mean over every sample.
    double p50Ms = 0;         ///< Median of the kept samples.
    double p95Ms = 0;         ///< 95th percentile of the kept samples.
    double maxMs = 0;         ///< Longest sample since the start or reset.
    double lastMs = 0;
  };
  Summary summary() const;

 private:
  std::vector<double> ring_;
  std::size_t capacity_;
  std::size_t next_ = 0;
  std::int64_t count_ = 0;
  double sum_ = 0;
  double max_ = 0;
  double last_ = 0;
};

}  // namespace nl
