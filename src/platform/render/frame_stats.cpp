/*
 * Keeps running totals over the frame times and a ring of the latest samples, which summary()
 * sorts as a copy to read percentiles.
 */
#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace nl {

// At least 1, as add() takes a remainder by it.
FrameStats::FrameStats(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {
  ring_.reserve(capacity_);
}

void FrameStats::add(double ms) {
  if (ring_.size() < capacity_)
    ring_.push_back(ms);
  else
    ring_[next_] = ms;
  // Also advances while filling, so it is back at 0, the oldest sample, once the ring is full.
  next_ = (next_ + 1) % capacity_;
  ++count_;
  sum_ += ms;
  max_ = std::max(max_, ms);
  last_ = ms;
}

void FrameStats::reset() {
  ring_.clear();
  next_ = 0;
  count_ = 0;
  sum_ = max_ = last_ = 0;
}

FrameStats::Summary FrameStats::summary() const {
  Summary s;
  s.frames = count_;
  if (count_ == 0) return s;
  s.meanMs = sum_ / static_cast<double>(count_);
  s.maxMs = max_;
  s.lastMs = last_;
  std::vector<double> sorted = ring_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest sample with at least p of the samples at or below it.
  auto rank = [&](double p) {
    const auto n = static_cast<double>(sorted.size());
    // Ten samples at 0.95 give rank 10, index 9.
    const auto i = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n))) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
  };
  s.p50Ms = rank(0.5);
  s.p95Ms = rank(0.95);
  return s;
}

}  // namespace nl
