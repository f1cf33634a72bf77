/*
 * Turns frame times into a level of kScales. addFrame leaves out frames while skip_ runs down,
 * then fills samples_; a full window gives one median, which moves the level or leaves it.
 * change() empties the samples and sets skip_ again, so no window mixes two scales. upHold_ says
 * how long a run of fast windows each level needs.
 */
#include "platform/render/render_scale_control.h"

#include <algorithm>
#include <cmath>

namespace nl {

namespace {

std::size_t nearestLevel(float scale) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < RenderScaleControl::kScales.size(); ++i)
    if (std::fabs(RenderScaleControl::kScales[i] - scale) <
        std::fabs(RenderScaleControl::kScales[best] - scale))
      best = i;
  return best;
}

}  // namespace

RenderScaleControl::RenderScaleControl(const Settings& settings) : settings_(settings) {
  settings_.window = std::max(1, settings_.window);
  settings_.fastWindows = std::max(1, settings_.fastWindows);
  lowestLevel_ = nearestLevel(settings_.lowest);
  // A highest below lowest is raised to it, because std::clamp needs ordered bounds.
  highestLevel_ = std::max(lowestLevel_, nearestLevel(settings_.highest));
  level_ = std::clamp(nearestLevel(settings_.start), lowestLevel_, highestLevel_);
  samples_.reserve(static_cast<std::size_t>(settings_.window));
  restart();
}

// skip_ stays as it is, so frames still owed after a change are left out.
void RenderScaleControl::restart() {
  samples_.clear();
  fastRun_ = 0;
  justStepped_ = false;
  upHold_.fill(settings_.fastWindows);
}

bool RenderScaleControl::addFrame(double workMs) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  // Written negated so that NaN is dropped too; it would break the ordering nth_element relies on.
  if (!(workMs >= 0) || workMs > settings_.stallMs) return false;
  samples_.push_back(workMs);
  if (samples_.size() < static_cast<std::size_t>(settings_.window)) return false;

  const auto mid = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
  std::nth_element(samples_.begin(), mid, samples_.end());
  const double median = *mid;
  samples_.clear();
  lastMedian_ = median;
  // A trial lasts one window. With the defaults, if the first window after a step from level 2 to
  // 3 is slow, level 2 then needs 8 fast windows instead of 2, or 240 counted frames.
  const bool onTrial = justStepped_;
  justStepped_ = false;

  if (median > settings_.slowMs && level_ > lowestLevel_) {
    // A step up that ran over: the next try from below waits longer.
    if (onTrial) upHold_[level_ - 1] = std::min(upHold_[level_ - 1] * 4, 1 << 12);
    // Far over budget goes down two steps at once, so a heavy house settles
    // within a second or two; pixels are not the whole cost, so never more.
    const std::size_t steps =
        !onTrial && median > settings_.slowMs * 1.4 && level_ > lowestLevel_ + 1 ? 2 : 1;
    fastRun_ = 0;
    change(static_cast<int>(level_ - steps));
    return true;
  }
  if (median < settings_.fastMs && level_ < highestLevel_) {
    if (++fastRun_ >= upHold_[level_]) {
      fastRun_ = 0;
      change(static_cast<int>(level_ + 1));
      justStepped_ = true;
      return true;
    }
    return false;
  }
  // Any window that is not fast ends the run, so fast windows count only in a row.
  fastRun_ = 0;
  return false;
}

void RenderScaleControl::change(int level) {
  level_ = static_cast<std::size_t>(level);
  samples_.clear();
  skip_ = settings_.skipAfterChange;
  ++changes_;
}

}  // namespace nl
