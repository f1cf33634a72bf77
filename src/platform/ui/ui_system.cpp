/*
 * Keeps the shown canvases and windows, routes each finger's events to one handler and builds the
 * frame's draw list. Drawing, hit testing, button search and the choice of top window share one
 * tree walk, so what is drawn last is also hit first. A press stores its handler in pointers_, and
 * later moves and the release go there whatever lies under the finger by then. The top window is
 * cached and decides which objects a press may reach. Labels live from one beginFrame() to the
 * next, so they must be added before the draw list is collected.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/component_type.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/flash_notice.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/orientation_notice.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/touch_only.h"
#include "platform/ui/touch_scale.h"
#include "platform/ui/ui_window.h"

namespace nl {

namespace {

// The mark's frame: this far outside the marked widget (canvas units).
constexpr float kMarkMargin = 7;
const Color kMarkColor{1.0f, 0.93f, 0.7f, 1};

// Visits every shown object below (and including) `o` in draw order: an
// object before its children, children in sibling order. One top-down pass
// places each rect inside its parent's, so a frame costs one walk per canvas.
// With `skipTouchOnly`, touch controls and everything below them are passed
// over. A TouchScale raises the scale for its object and all below it.
template <class Fn>
void walk(const GameObject& o, const Rect& rect, float scale, float dpi, bool skipTouchOnly,
          const Fn& fn) {
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  // Only an enabled TouchOnly hides its subtree; disabling the component brings the controls back.
  if (skipTouchOnly)
    if (const auto* t = o.getComponent<TouchOnly>(); t && t->enabled()) return;
  fn(o, rect, scale);
  for (const Transform* child : o.transform().children()) {
    const GameObject& c = child->gameObject();
    float s = scale;
    // The scale is raised before the child is placed, so its own layout already uses the larger
    // units. A child without a RectLayout takes its parent's whole rect.
    if (const TouchScale* t = c.getComponent<TouchScale>()) s = t->apply(scale, dpi);
    const RectLayout* layout = c.getComponent<RectLayout>();
    walk(c, layout ? layout->place(rect, s) : rect, s, dpi, skipTouchOnly, fn);
  }
}

}  // namespace

void UiSystem::setWindowSize(Vec2 size) {
  // Written as a negated test so that NaN is refused too; the previous size stays in force.
  if (!(size.x > 0 && size.y > 0)) {
    log::warn("UI: window size {}x{} ignored", size.x, size.y);
    return;
  }
  window_ = size;
}

void UiSystem::setDpi(float dpi) {
  if (!(dpi == 0 || (dpi >= kMinDpi && dpi <= kMaxDpi))) {
    log::warn("UI: screen density {} dpi ignored (0 or {}..{})", dpi, kMinDpi, kMaxDpi);
    return;
  }
  dpi_ = dpi;
}

void UiSystem::addCanvas(Canvas& canvas) {
  // Adding a canvas twice keeps its first order number. One that was removed and added again gets
  // a new number and draws after others of equal sort order.
  for (const Registered& r : canvases_)
    if (r.canvas.get() == &canvas) return;
  canvases_.push_back({&canvas, nextOrder_++});
  topDirty_ = true;
}

void UiSystem::removeCanvas(Canvas& canvas) {
  // Also sweeps out entries whose canvas no longer exists.
  std::erase_if(canvases_, [&](const Registered& r) {
    Canvas* c = r.canvas.get();
    return !c || c == &canvas;
  });
  topDirty_ = true;
}

void UiSystem::addWindow(UiWindow& window) {
  for (const Ref<UiWindow>& w : windows_)
    if (w.get() == &window) return;
  windows_.push_back(&window);
  topDirty_ = true;
}

void UiSystem::removeWindow(UiWindow& window) {
  std::erase_if(windows_, [&](const Ref<UiWindow>& w) {
    UiWindow* p = w.get();
    return !p || p == &window;
  });
  topDirty_ = true;
}

UiWindow* UiSystem::topWindow() const {
  if (windows_.empty()) return nullptr;
  // The cached window serves until a canvas or window is added or removed, or until it is itself
  // hidden or disabled. A null result is not reused: the next call walks again.
  if (!topDirty_ && top_ && top_->isActiveAndEnabled()) return top_.get();
  // Draw order decides: the last shown window met walking the canvases.
  UiWindow* top = nullptr;
  // Only the visiting order matters here, so rect, scale and density are placeholders. Touch
  // controls are not skipped, so a window below one is still found.
  for (const Canvas* canvas : canvases())
    walk(canvas->gameObject(), Rect{}, 1.0f, 0.0f, false,
         [&](const GameObject& o, const Rect&, float) {
           for (UiWindow* w : o.getComponents<UiWindow>())
             if (w->isActiveAndEnabled()) top = w;
         });
  top_ = top;
  topDirty_ = false;
  return top;
}

bool UiSystem::pausingWindowShown() const {
  // Looks at all registered windows, so a pausing window covered by another still holds the level.
  for (const Ref<UiWindow>& w : windows_)
    if (const UiWindow* p = w.get(); p && p->pausesGame && p->isActiveAndEnabled()) return true;
  return false;
}

bool UiSystem::reachable(const GameObject& o) const {
  const UiWindow* top = topWindow();
  return !top || top->contains(o);
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<const Registered*> live;
  for (const Registered& r : canvases_)
    if (Canvas* c = r.canvas.get(); c && c->isActiveAndEnabled()) live.push_back(&r);
  // Equal sort orders fall back to the registration number: canvases registered with sort orders
  // 1, 0, 1 are drawn second, first, third.
  std::stable_sort(live.begin(), live.end(), [](const Registered* a, const Registered* b) {
    const int sa = a->canvas.get()->sortOrder, sb = b->canvas.get()->sortOrder;
    return sa != sb ? sa < sb : a->order < b->order;
  });
  std::vector<Canvas*> out;
  out.reserve(live.size());
  for (const Registered* r : live) out.push_back(r->canvas.get());
  return out;
}

Rect UiSystem::rectOf(const GameObject& object) const {
  return screenRectOf(object, window_, dpi_);
}

float UiSystem::scaleOf(const GameObject& object) const {
  return canvasScaleOf(object, window_, dpi_);
}

void UiSystem::collectHitCandidates(std::vector<Hit>& out) const {
  out.clear();
  for (const Canvas* canvas : canvases()) {
    const float scale = canvas->scaleFactor(window_);
    // Uses the same rects, scale and touch control setting as collectDrawList(), so hits match
    // what is drawn.
    walk(canvas->gameObject(), Rect{0, 0, window_.x, window_.y}, scale, dpi_, !touchControlsShown_,
         [&](const GameObject& o, const Rect& rect, float) {
           for (const auto& c : o.components()) {
             const auto* g = dynamic_cast<const Graphic*>(c.get());
             if (g && g->raycastTarget && g->enabled()) out.push_back({g, rect});
           }
         });
  }
}

const Graphic* UiSystem::hitTest(Vec2 position) const {
  collectHitCandidates(scratch_);
  // Candidates are in draw order, so searching backwards finds the top-most one first.
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it)
    if (it->rect.contains(position)) return it->graphic;
  return nullptr;
}

Component* UiSystem::handlerFor(const Graphic& g) {
  for (const Transform* t = &g.gameObject().transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    for (const auto& c : o.components())
      if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    // Tested after the components, so a handler on the root canvas object itself still counts. A
    // nested canvas does not stop the climb.
    if (const Canvas* canvas = o.getComponent<Canvas>(); canvas && canvas->isRoot()) break;
  }
  return nullptr;
}

PointerEvent UiSystem::eventFor(int id, Component& handler, const Pointer& p, Vec2 position) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = position;
  e.pressPosition = p.pressPosition;
  // Needs the position of the previous event, so callers must build the event before they update
  // lastPosition.
  e.delta = position - p.lastPosition;
  e.rect = rectOf(handler.gameObject());
  e.scale = scaleOf(handler.gameObject());
  return e;
}

void UiSystem::pointerDown(int id, Vec2 position) {
  if (pointers_.count(id)) pointerCancel(id);  // a lost release must not leave a finger stuck
  const Graphic* hit = hitTest(position);
  // A press on empty space is not recorded, so pointerCaptured() stays false and the finger's
  // later events are ignored.
  if (!hit) return;
  // Under a window a press swallows the finger, so nothing beneath is touched.
  Component* handler = reachable(hit->gameObject()) ? handlerFor(*hit) : nullptr;
  // Recorded even when the handler is null: that entry is what marks the finger as taken by the
  // UI.
  Pointer& p = pointers_[id];
  p.handler = handler;
  p.pressPosition = position;
  p.lastPosition = position;
  if (handler)
    dynamic_cast<PointerHandler*>(handler)->onPointerDown(eventFor(id, *handler, p, position));
}

void UiSystem::pointerMove(int id, Vec2 position) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  const PointerEvent e = p.handler ? eventFor(id, *p.handler.get(), p, position) : PointerEvent{};
  // Moves on even when the handler is disabled, so one enabled again mid-drag does not receive the
  // missed distance as one jump.
  p.lastPosition = position;
  Component* handler = p.handler.get();
  if (!handler || !handler->isActiveAndEnabled() || e.delta == Vec2(0)) return;
  dynamic_cast<PointerHandler*>(handler)->onDrag(e);
}

void UiSystem::pointerUp(int id, Vec2 position) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so a handler that cancels pointers cannot end this
  // one twice.
  const Pointer p = it->second;
  pointers_.erase(it);
  Component* handler = p.handler.get();
  if (!handler || !handler->isActiveAndEnabled()) return;
  // Decide the click before the release handler runs: it may hide the widget.
  const Graphic* under = hitTest(position);
  // Compares handlers, not graphics: a press on a button's background released over its child
  // label is still a click, if the label has no handler of its own.
  const bool click = under && handlerFor(*under) == handler;
  auto* h = dynamic_cast<PointerHandler*>(handler);
  const PointerEvent e = eventFor(id, *handler, p, position);
  h->onPointerUp(e);
  // Checked again because the release handler may have hidden, disabled or destroyed the widget.
  if (click && p.handler.get() && handler->isActiveAndEnabled()) h->onPointerClick(e);
}

void UiSystem::pointerCancel(int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  const Pointer p = it->second;
  pointers_.erase(it);
  // Passing the last known position makes the delta zero. The widget gets its release, so it can
  // drop its pressed state, but no click.
  if (Component* handler = p.handler.get(); handler && handler->isActiveAndEnabled())
    dynamic_cast<PointerHandler*>(handler)->onPointerUp(eventFor(id, *handler, p, p.lastPosition));
}

// Starts from the first entry each time, because a handler may change the map during the call and
// would invalidate a kept iterator.
void UiSystem::cancelAllPointers() {
  while (!pointers_.empty()) pointerCancel(pointers_.begin()->first);
}

std::vector<Button*> UiSystem::findButtons(std::string_view name) const {
  std::vector<Button*> out;
  for (const Canvas* canvas : canvases())
    walk(canvas->gameObject(), Rect{}, 1.0f, 0.0f, false,
         [&](const GameObject& o, const Rect&, float) {
           // A wrong name skips only this object; the walk still goes on to its children. Disabled
           // Button components are returned as well.
           if (o.name() != name) return;
           for (Button* b : o.getComponents<Button>()) out.push_back(b);
         });
  return out;
}

void UiSystem::label(const Rect& rect, std::string text, const LabelStyle& style) {
  labels_.push_back({rect, std::move(text), style});
}

const std::vector<DrawItem>& UiSystem::collectDrawList() {
  drawList_.clear();
  UiWindow* top = topWindow();
  const Component* mark = top ? top->marked() : nullptr;
  for (const Canvas* canvas : canvases()) {
    const int sortOrder = canvas->sortOrder;
    walk(canvas->gameObject(), Rect{0, 0, window_.x, window_.y}, canvas->scaleFactor(window_), dpi_,
         !touchControlsShown_, [&](const GameObject& o, const Rect& rect, float scale) {
           // The frame is added before the object's own graphics, so it lies behind them but above
           // its parent's. At scale 2 the margin is 14 pixels, and a 100x50 rect gets a 128x78
           // frame.
           if (mark && &mark->gameObject() == &o) {
             DrawItem frame;
             const float m = kMarkMargin * scale;
             frame.rect = Rect{rect.x - m, rect.y - m, rect.w + 2 * m, rect.h + 2 * m};
             frame.color = kMarkColor;
             frame.cornerRadius = 3 * m;
             frame.sortOrder = sortOrder;
             frame.source = mark;
             drawList_.push_back(frame);
           }
           const Button* button = nullptr;
           for (const auto& c : o.components()) {
             const auto* g = dynamic_cast<const Graphic*>(c.get());
             if (!g || !g->enabled()) continue;
             if (!button) button = o.getComponent<Button>();
             // The tint comes from a Button on this same object; graphics on child objects do not
             // inherit it.
             const Color tint = button && button->enabled() ? button->currentTint() : Color(1);
             // A graphic may append no item, one or several, so the new ones are found by index; a
             // pointer could dangle when the list grows.
             const std::size_t first = drawList_.size();
             g->appendDraw(drawList_, rect, scale, tint);
             for (std::size_t i = first; i < drawList_.size(); ++i)
               drawList_[i].sortOrder = sortOrder;
           }
         });
  }
  // Fully transparent items are hit areas (a swipe pad); nothing to draw.
  std::erase_if(drawList_, [](const DrawItem& d) {
    // Sliders and toggles stay, because their fill, handle or check mark can be visible while the
    // main colour is clear.
    return d.color.a <= 0 && d.kind != DrawKind::Slider && d.kind != DrawKind::Toggle;
  });
  for (const Label& l : labels_) {
    DrawItem item;
    item.kind = DrawKind::Label;
    item.rect = l.rect;
    item.color = l.style.color;
    // A view into labels_: adding a label or starting the next frame invalidates it, so the list
    // must be drawn before either.
    item.text = l.text;
    item.fontSize = l.style.fontSize;
    item.align = l.style.align;
    item.sortOrder = INT32_MAX;
    drawList_.push_back(item);
  }
  return drawList_;
}

void UiSystem::beginFrame() {
  // This ends the life of the label texts that the last draw list refers to.
  labels_.clear();
}

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>();
  registry.add<RectLayout>();
  registry.add<Image>();
  registry.add<Text>();
  registry.add<Button>();
  registry.add<Slider>();
  registry.add<Toggle>();
  registry.add<UiWindow>();
  registry.add<FlashNotice>();
  registry.add<TouchOnly>();
  registry.add<TouchScale>();
  registry.add<OrientationNotice>();
}

}  // namespace nl
