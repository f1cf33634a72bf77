#pragma once
// Wall-clock figures of a windowed or headless run for --stats: the real
// frame time, frame start to frame start with the swap included (what a
// player sees, unlike the CPU time of the frame's work), and how long each
// scene load took from its request to the end of its first frame.

#include <string>
#include <vector>

#include "platform/app/frame_times.h"

namespace nl {

class RunClock {
 public:
  /// Marks the start of a frame (s, any steady clock); ends the previous one.
  void frameStart(double now);
  /// Marks the end of the last frame of the run.
  void runEnded(double now) { frameStart(now); }
  const FrameTimes& realFrames() const { return real_; }

  /// A scene load was requested (at start-up, or at the end of a frame).
  void loadRequested(double now);
  /// Whether a requested load has not yet had its first frame.
  bool loadOpen() const { return loadOpen_; }
  /// The loaded scene's first frame ended (swap included).
  void firstFrameEnded(double now, std::string scene);

  struct Load {
    std::string scene;
    double ms = 0;
    double endedAt = 0;  ///< When its first frame ended (s, the clock given).
  };
  const std::vector<Load>& loads() const { return loads_; }
  /// "load time: '1' 31.2 ms, 'Loading' 4.0 ms" (empty without loads).
  std::string loadSummary() const;

 private:
  FrameTimes real_;
  double lastStart_ = -1;
  double loadAt_ = 0;
  bool loadOpen_ = false;
  std::vector<Load> loads_;
};

}  // namespace nl
