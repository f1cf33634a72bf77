/*
 * Averages the frame time in update and draws it as text in lateUpdate, reading the window size in
 * that same call so that a resize changes the font at once. The static helpers hold no state;
 * smoothedDeltaTime is what links the two passes.
 */
#include "samples/fps_display.h"

#include <fmt/format.h>

#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/ui/ui_system.h"

namespace nl {

void FPSDisplay::describe(TypeBuilder<FPSDisplay>&) {}

std::string FPSDisplay::formatText(float smoothed) {
  // Before the first timed frame the rate reads "inf"; that is what it is.
  return fmt::format("{:.1f} ms ({:.0f} fps)", static_cast<double>(smoothed) * 1000.0,
                     1.0 / static_cast<double>(smoothed));
}

int FPSDisplay::fontSizeFor(int height) {
  // Integer division truncates: a height of 1080 gives 2160 / 100 = 21.
  return (2 * height) / 100;
}

LabelStyle FPSDisplay::styleFor(int height) {
  LabelStyle s;
  s.align = Align::UpperLeft;
  s.fontSize = static_cast<float>(fontSizeFor(height));
  s.color = Color(1, 1, 1, 1);
  return s;
}

void FPSDisplay::update() {
  // From 0, steady 20 ms frames give 2 ms, then 3.8 ms, so early readings show too high a rate.
  smoothedDeltaTime += (time().deltaTime() - smoothedDeltaTime) * kSmoothing;
}

void FPSDisplay::lateUpdate() {
  UiSystem* ui = services().ui;
  if (!ui) return;
  const Vec2 window = ui->windowSize();
  const int w = static_cast<int>(window.x);
  const int h = static_cast<int>(window.y);
  const LabelStyle style = styleFor(h);
  const Rect rect{0, 0, static_cast<float>(w), style.fontSize};
  ui->label(rect, formatText(smoothedDeltaTime), style);
}

}  // namespace nl
