#pragma once
// The back-off shared by every ad load that failed: the n-th failure in a row
// waits 2^min(6, n) seconds before the next try (2, 4, 8, 16, 32, 64, 64 ...).

#include <algorithm>
#include <cmath>

namespace nl::ads {

inline constexpr int kMaxRetryExponent = 6;

/// Seconds to wait after `failures` consecutive failures. [failures >= 1]
[[nodiscard]] inline float retryDelay(int failures) {
  return static_cast<float>(std::pow(2.0, std::min(kMaxRetryExponent, failures)));
}

}  // namespace nl::ads
