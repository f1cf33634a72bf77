// Frame-time figures stay a fixed size however long the run, and their
// percentiles stay close to those of every sample kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/frame_times.h"

namespace nl {
namespace {

static_assert(sizeof(FrameTimes) < 16 * 1024, "a bounded summary, not a list of samples");

TEST(FrameTimes, PercentilesMatchTheSortedSamplesWithinHalfAPercent) {
  FrameTimes t;
  std::vector<double> all;
  // A spread like a real run: mostly 1-3 ms, a few stalls, and the odd 0 and huge frame.
  for (int i = 0; i < 200000; ++i) {
    const double ms = i % 997 == 0 ? 250.0 : 1.0 + std::fmod(i * 0.6180339887, 2.0);
    t.add(ms);
    all.push_back(ms);
  }
  t.add(0);
  all.push_back(0);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(t.frames(), static_cast<int>(all.size()));
  for (double f : {0.0, 0.5, 0.9, 0.99, 1.0}) {
    const double exact = all[static_cast<size_t>(std::lround(f * (all.size() - 1)))];
    EXPECT_NEAR(t.percentile(f), exact, exact * 0.005 + 1e-9) << "fraction " << f;
  }
  EXPECT_EQ(FrameTimes().percentile(0.5), 0);
}

}  // namespace
}  // namespace nl
