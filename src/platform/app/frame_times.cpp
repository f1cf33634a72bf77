#include "platform/app/frame_times.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace nl {

namespace {

int bucketOf(double ms) {
  if (!(ms > FrameTimes::kSmallestMs)) return 0;
  const double i = std::log(ms / FrameTimes::kSmallestMs) / std::log(FrameTimes::kGrowth);
  return static_cast<int>(std::min(i, static_cast<double>(FrameTimes::kBuckets - 1)));
}

/// The middle of a bucket, on the log scale its bounds are on.
double middleOf(int bucket) {
  return FrameTimes::kSmallestMs * std::pow(FrameTimes::kGrowth, bucket + 0.5);
}

}  // namespace

void FrameTimes::add(double milliseconds) {
  if (!std::isfinite(milliseconds)) return;
  const std::size_t b = static_cast<std::size_t>(bucketOf(milliseconds));
  if (counts_[b] < UINT32_MAX) ++counts_[b];
  min_ = frames_ == 0 ? milliseconds : std::min(min_, milliseconds);
  max_ = frames_ == 0 ? milliseconds : std::max(max_, milliseconds);
  if (frames_ < INT32_MAX) ++frames_;
}

double FrameTimes::percentile(double fraction) const {
  if (frames_ == 0) return 0;
  // The same rank a sorted list of every sample would give.
  const auto rank = static_cast<std::uint64_t>(
      std::lround(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(frames_ - 1)));
  if (rank == 0) return min_;  // the ends are kept exactly
  if (rank + 1 >= static_cast<std::uint64_t>(frames_)) return max_;
  std::uint64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += counts_[static_cast<std::size_t>(b)];
    if (seen > rank) return std::clamp(middleOf(b), min_, max_);
  }
  return max_;
}

std::string FrameTimes::summary(const std::string& what) const {
  return fmt::format("{}: frames {}, median {:.3f} ms, p99 {:.3f} ms", what, frames(),
                     percentile(0.5), percentile(0.99));
}

}  // namespace nl
