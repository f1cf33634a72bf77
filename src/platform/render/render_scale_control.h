#pragma once
// Chooses the 3D view's resolution from the measured frame work time, so a
// software rasteriser keeps its frame rate in every house: a step down when
// the work runs over budget, a step up when it stays well under. GL-free
// (frame times in, a scale out), so it is tested without a display.
//
// The median of a window of frames decides, never one frame; frames of a
// load or a stall (over `stallMs`) are left out. Between the two thresholds
// nothing moves, and a step up that has to be taken back makes the next try
// from that scale wait four times as long, so the scale settles instead of
// swinging between two neighbours.

#include <array>
#include <cstddef>
#include <vector>

namespace nl {

class RenderScaleControl {
 public:
  /// The scales it chooses from, smallest first; each has about 0.7 of the
  /// pixels of the next, less than the 1.5 between the thresholds, so a step
  /// up from under `fastMs` should stay under `slowMs`.
  static constexpr std::array<float, 7> kScales{0.35f, 0.42f, 0.5f, 0.6f, 0.71f, 0.85f, 1.0f};

  struct Settings {
    float start = 0.5f;    ///< Snapped to the nearest of kScales within the bounds.
    float lowest = 0.35f;  ///< The readable floor.
    float highest = 1.0f;
    double slowMs = 15;       ///< A window's median above this steps down.
    double fastMs = 10;       ///< Windows whose median stays below this step up.
    int window = 30;          ///< Frames per decision.
    int fastWindows = 2;      ///< Windows under fastMs before a step up.
    int skipAfterChange = 3;  ///< Frames left out after a change (new targets, warm-up).
    double stallMs = 100;     ///< Longer frames are loads or stalls, not the view's cost.
  };

  RenderScaleControl() : RenderScaleControl(Settings{}) {}
  explicit RenderScaleControl(const Settings& settings);

  /// One frame's work (frame start to the end of the swap, no cap sleep), of
  /// a frame that drew the 3D view at scale(). Returns true when the scale
  /// changed.
  bool addFrame(double workMs);
  float scale() const { return kScales[level_]; }
  /// Times the scale changed since the start.
  int changes() const { return changes_; }
  /// The median of the last full window (0 before one).
  double lastMedianMs() const { return lastMedian_; }
  /// Forgets the samples and the held-back steps up (a new house costs anew);
  /// the scale stays.
  void restart();

 private:
  void change(int level);

  Settings settings_;
  std::size_t lowestLevel_ = 0;
  std::size_t highestLevel_ = kScales.size() - 1;
  std::size_t level_ = 0;
  std::vector<double> samples_;
  int skip_ = 0;
  int fastRun_ = 0;
  /// Windows under fastMs needed before stepping up from each level.
  std::array<int, kScales.size()> upHold_{};
  bool justStepped_ = false;  ///< The last change was a step up, still on trial.
  int changes_ = 0;
  double lastMedian_ = 0;
};

}  // namespace nl
