#pragma once
// A frame-time overlay: the smoothed frame time and frame rate as a line of
// white text in the top-left corner, sized to the window height. Placed on
// any object; nothing else refers to it. It follows game time, so while the
// game is paused the smoothed time decays and the frame rate figure climbs.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/ui/ui_types.h"

namespace nl {

class FPSDisplay : public Component {
 public:
  static constexpr std::string_view kTypeName = "FPSDisplay";
  static void describe(TypeBuilder<FPSDisplay>& b);

  /// Share of the gap to the new frame time closed each frame.
  static constexpr float kSmoothing = 0.1f;

  float smoothedDeltaTime = 0;  ///< Exponentially smoothed frame time (s).

  /// "16.7 ms (60 fps)" for a smoothed frame time of 1/60 s.
  static std::string formatText(float smoothedDeltaTime);
  /// Font size and label height (px) for a window `height` px high: 2% of it, truncated.
  static int fontSizeFor(int height);
  /// The style of the label drawn on a window `height` px high.
  static LabelStyle styleFor(int height);

  void update() override;
  /// The immediate-mode pass: after every per-frame call.
  void lateUpdate() override;
};

}  // namespace nl
