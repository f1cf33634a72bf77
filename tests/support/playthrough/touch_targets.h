#pragma once
// Checks of a laid-out UI for a phone: everything on screen, no two controls
// in each other's way, every control big enough for a thumb.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace nl::touch {

/// A thumb's least target, on its short side.
constexpr float kThumbMm = 9.0f;

inline float thumbPx(float dpi) {
  return kThumbMm / 25.4f * dpi;
}

inline bool inside(const Rect& r, Vec2 window) {
  constexpr float kSlack = 0.5f;  // rounding of the layout
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= window.x + kSlack &&
         r.y + r.h <= window.y + kSlack;
}

inline bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline std::string str(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " +
         std::to_string(static_cast<int>(r.y)) + ") " + std::to_string(static_cast<int>(r.w)) +
         "x" + std::to_string(static_cast<int>(r.h));
}

/// Every button, slider and toggle below `panel`, shown or not.
inline std::vector<const GameObject*> controlsOf(const GameObject& panel) {
  std::vector<const GameObject*> out;
  auto add = [&](const auto& widgets) {
    for (const auto* w : widgets) {
      const GameObject* o = &w->gameObject();
      if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
  };
  add(panel.getComponentsInChildren<Button>(true));
  add(panel.getComponentsInChildren<Slider>(true));
  add(panel.getComponentsInChildren<Toggle>(true));
  return out;
}

/// What is wrong with the controls of `panel` at the UI's window size and
/// density: one line per control off screen or under a thumb's size, and per
/// two controls that overlap. Empty when all is well.
inline std::vector<std::string> controlFaults(const UiSystem& ui, const GameObject& panel) {
  std::vector<std::string> faults;
  const Vec2 window = ui.windowSize();
  const float minPx = thumbPx(ui.dpi() > 0 ? ui.dpi() : 96);
  const std::vector<const GameObject*> controls = controlsOf(panel);
  std::vector<Rect> rects;
  for (const GameObject* c : controls) {
    const Rect r = ui.rectOf(*c);
    rects.push_back(r);
    if (!inside(r, window)) faults.push_back(c->name() + " " + str(r) + " leaves the screen");
    if (std::min(r.w, r.h) < minPx - 0.01f)
      faults.push_back(c->name() + " " + str(r) + " is under " +
                       std::to_string(static_cast<int>(kThumbMm)) + " mm (" +
                       std::to_string(static_cast<int>(minPx + 0.5f)) + " px)");
  }
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      if (overlap(rects[i], rects[j]))
        faults.push_back(controls[i]->name() + " " + str(rects[i]) + " runs into " +
                         controls[j]->name() + " " + str(rects[j]));
  return faults;
}

}  // namespace nl::touch
