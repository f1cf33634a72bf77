/*
 * Times frames and scene loads by subtracting clock readings in seconds and keeping milliseconds;
 * the caller passes the readings in, so a start and its end must come from the same clock.
 */
#include "platform/app/run_clock.h"

#include <fmt/format.h>

namespace nl {

void RunClock::frameStart(double now) {
  // Negative means no frame has started yet, so the first call only sets the mark.
  if (lastStart_ >= 0) real_.add((now - lastStart_) * 1000.0);
  lastStart_ = now;
}

void RunClock::loadRequested(double now) {
  loadAt_ = now;
  loadOpen_ = true;
}

void RunClock::firstFrameEnded(double now, std::string scene) {
  if (!loadOpen_) return;
  loadOpen_ = false;
  loads_.push_back({std::move(scene), (now - loadAt_) * 1000.0, now});
}

std::string RunClock::loadSummary() const {
  std::string out;
  for (const Load& l : loads_)
    out += fmt::format("{}'{}' {:.1f} ms", out.empty() ? "load time: " : ", ", l.scene, l.ms);
  return out;
}

}  // namespace nl
