#include "platform/app/frame_times.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace nl {

double FrameTimes::percentile(double fraction) const {
  if (samples_.empty()) return 0;
  std::vector<double> s = samples_;
  std::sort(s.begin(), s.end());
  const double at = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(s.size() - 1);
  return s[static_cast<size_t>(std::lround(at))];
}

std::string FrameTimes::summary(const std::string& what) const {
  return fmt::format("{}: frames {}, median {:.3f} ms, p99 {:.3f} ms", what, frames(),
                     percentile(0.5), percentile(0.99));
}

}  // namespace nl
