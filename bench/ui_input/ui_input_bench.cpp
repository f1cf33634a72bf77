// Per-frame cost of the UI and input services on a level-sized HUD: a canvas
// with a few hundred widgets in nested windows, most of them hidden, as the
// level interface has them.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/swipe_pad.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

// Member order matters: input is built with the address of the engine's clock, so engine has to be
// declared before it. The services and input also hold pointers to members of this object, so a
// Hud has to stay where it was constructed.
struct Hud {
  nl::UiSystem ui;
  nl::Engine engine;
  nl::Input input{&engine.time()};

  explicit Hud(int windows) {
    // The services are filled in before the scene is created, because its constructor is handed
    // them.
    engine.services().ui = &ui;
    engine.services().input = &input;
    input.setUi(&ui);
    auto s = std::make_unique<nl::Scene>("bench", -1, engine.services());
    // This reference is taken before the pointer is moved away; the scene itself stays at the same
    // address.
    nl::Scene& scene = *s;
    engine.scenes().replaceActive(std::move(s));
    nl::GameObject& root = scene.createObject("Canvas");
    root.addComponent<nl::Canvas>();
    nl::GameObject& pad = scene.createObject("SwipePad", &root.transform());
    pad.addComponent<nl::Image>().color.a = 0;
    pad.addComponent<nl::SwipePad>();
    for (int w = 0; w < windows; ++w) {
      nl::GameObject& win = scene.createObject("Window" + std::to_string(w), &root.transform());
      auto& l = win.addComponent<nl::RectLayout>();
      l.sizeDelta = {800, 600};
      win.addComponent<nl::Image>();
      for (int b = 0; b < 8; ++b) {
        nl::GameObject& o = scene.createObject("Button" + std::to_string(b), &win.transform());
        auto& bl = o.addComponent<nl::RectLayout>();
        // Buttons are 80 wide at a pitch of 90, which leaves gaps of 10: b = 0 sits at -360 and b
        // = 7 at 270.
        bl.anchoredPosition = {float(b * 90 - 360), 0};
        bl.sizeDelta = {80, 80};
        o.addComponent<nl::Image>().cornerRadius = 12;
        o.addComponent<nl::Button>();
        nl::GameObject& label = scene.createObject("Label", &o.transform());
        label.addComponent<nl::Text>().text = "Button";
      }
      // Since three windows are shown whatever the count, the runs with 10 and 40 windows differ
      // only in hidden widgets, and the gap between their times is what those cost.
      win.setActive(w < 3);  // a few windows shown, the rest hidden
    }
  }
};

void BM_DrawList(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(hud.ui.collectDrawList().size());
  state.SetLabel(std::to_string(hud.ui.collectDrawList().size()) + " items");
}
BENCHMARK(BM_DrawList)->Arg(10)->Arg(40);

void BM_HitTest(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(hud.ui.hitTest({960, 540}));
}
BENCHMARK(BM_HitTest)->Arg(10)->Arg(40);

// One frame of two fingers moving (joystick and look) plus a few keys.
void BM_InputFrame(benchmark::State& state) {
  Hud hud(10);
  // The touch begins once, outside the timed loop, and is never ended, so each iteration measures
  // a move of a finger already down.
  hud.input.onTouch(0, nl::TouchPhase::Began, {1500, 500});
  hud.input.beginFrame();
  float x = 1500;
  for (auto _ : state) {
    // x climbs by 3 from 1500 to 1803 and then restarts at 1500, so the finger moves in every
    // iteration.
    x = x > 1800 ? 1500 : x + 3;
    hud.input.onTouch(0, nl::TouchPhase::Moved, {x, 500});
    hud.input.onKey("w", true);
    hud.input.onKey("w", false);
    hud.input.beginFrame();
    benchmark::DoNotOptimize(hud.input.getTouchAxis("Horizontal1"));
  }
}
BENCHMARK(BM_InputFrame);

}  // namespace

BENCHMARK_MAIN();
