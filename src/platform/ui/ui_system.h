#pragma once
// The UI service: the window size, the shown canvases, pointer and touch
// events for several fingers at once, hit testing, the draw list handed to
// the renderer, and an immediate-mode label for diagnostic overlays.
//
// Pointer events: a press goes to the top-most shown graphic under it that
// takes hits (later siblings above earlier ones, higher canvas sort order
// above lower); the first enabled PointerHandler on that object or above it
// receives the press, every move of that finger as a drag, and the release.
// A click follows when the finger is released over the same handler. A hit
// on a graphic without a handler swallows the finger: nothing below gets it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_types.h"

namespace nl {

class Button;
class Canvas;
class ComponentRegistry;
class GameObject;
class Graphic;
class UiWindow;

class UiSystem : public Subsystem {
 public:
  UiSystem() = default;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// Window size in pixels. [Limit: > 0 each]
  void setWindowSize(Vec2 size);
  Vec2 windowSize() const { return window_; }
  /// Screen density in dots per window pixel per inch; 0 (the default) when
  /// unknown, which leaves every TouchScale without effect.
  /// [Limit: 0 or kMinDpi..kMaxDpi]
  void setDpi(float dpi);
  float dpi() const { return dpi_; }
  static constexpr float kMinDpi = 20, kMaxDpi = 2000;

  // Canvases register themselves while shown (through services().ui).
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  /// Shown root canvases, in draw order (sort order, then registration).
  std::vector<Canvas*> canvases() const;

  /// Screen rect (px) of a UI object for the current window size.
  Rect rectOf(const GameObject& object) const;
  /// Pixels per canvas unit above `object`.
  float scaleOf(const GameObject& object) const;

  // Pointer input, in window pixels. Ids are finger ids or Input's mouse id.
  void pointerDown(int id, Vec2 position);
  void pointerMove(int id, Vec2 position);
  void pointerUp(int id, Vec2 position);
  /// Ends a pointer without a click (focus lost, touch cancelled).
  void pointerCancel(int id);
  void cancelAllPointers();
  /// Whether a finger is down on something of the UI.
  bool pointerCaptured(int id) const { return pointers_.count(id) != 0; }
  /// The top-most graphic that takes hits at `position`, or null.
  const Graphic* hitTest(Vec2 position) const;

  // Windows register themselves while shown (through services().ui).
  void addWindow(UiWindow& window);
  void removeWindow(UiWindow& window);
  /// The shown window drawn on top, which takes input; null when none is shown.
  UiWindow* topWindow() const;
  /// Whether a shown window asks the level to stand still.
  bool pausingWindowShown() const;
  /// Whether input may reach `o`: no window is shown, or `o` is inside the top one.
  bool reachable(const GameObject& o) const;

  /// Whether objects marked TouchOnly are drawn and take pointers. The input
  /// service sets it from the device used last.
  void setTouchControlsShown(bool shown) { touchControlsShown_ = shown; }
  bool touchControlsShown() const { return touchControlsShown_; }

  /// Shown buttons (on shown canvases) whose object is named `name`, in draw
  /// order; touch controls count as shown here, so shortcuts reach them.
  std::vector<Button*> findButtons(std::string_view name) const;

  /// Immediate-mode label for this frame, drawn above every canvas. Rect in
  /// pixels; labels are cleared when the next frame begins.
  void label(const Rect& rect, std::string text, const LabelStyle& style);

  /// Everything to draw this frame, in order: canvases, then labels. Rebuilt
  /// on each call; valid until the next call or the next frame.
  const std::vector<DrawItem>& collectDrawList();

  void beginFrame() override;

 private:
  struct Pointer {
    Ref<Component> handler;  ///< Null when the press hit a graphic without one.
    Vec2 pressPosition{0};
    Vec2 lastPosition{0};
  };
  struct Hit {
    const Graphic* graphic;
    Rect rect;
  };
  struct Label {
    Rect rect;
    std::string text;
    LabelStyle style;
  };
  /// Shown graphics that take hits, in draw order, for every canvas.
  void collectHitCandidates(std::vector<Hit>& out) const;
  /// The handler for a hit graphic: first enabled one on it or above it, up to its canvas.
  static Component* handlerFor(const Graphic& g);
  PointerEvent eventFor(int id, Component& handler, const Pointer& p, Vec2 position) const;

  Vec2 window_{1920, 1080};
  float dpi_ = 0;
  bool touchControlsShown_ = true;
  struct Registered {
    Ref<Canvas> canvas;
    std::uint64_t order;
  };
  std::vector<Registered> canvases_;
  std::uint64_t nextOrder_ = 0;
  std::vector<Ref<UiWindow>> windows_;
  mutable Ref<UiWindow> top_;
  mutable bool topDirty_ = true;
  std::map<int, Pointer> pointers_;
  std::vector<Label> labels_;
  std::vector<DrawItem> drawList_;
  mutable std::vector<Hit> scratch_;
};

/// Registers the UI component types with the content loader's registry.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace nl
