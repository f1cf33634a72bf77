/*
 * Keeps a mark on one widget of the window's shown subtree and turns moves, submits and back
 * presses into slider steps, toggle flips and button presses. The list of widgets is rebuilt from
 * the object tree on each request, so hiding or adding one needs no notice here; marked() repairs
 * the mark before move() and submit() use it. Submit and back share held_: a down stores the
 * pressed button and the matching up clears it and clicks. Closing the window in between drops the
 * press.
 */
#include "platform/ui/ui_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/services.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

// A marked slider moves by this share of its range per arrow press.
constexpr float kSliderSteps = 20;

// Visits parents before children, in child order, which gives candidates() its tree order. A
// hidden or dying object cuts off its whole subtree.
template <class Fn>
void eachShown(const GameObject& o, const Fn& fn) {
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  fn(o);
  for (const Transform* child : o.transform().children()) eachShown(child->gameObject(), fn);
}

// Distance between two intervals of one axis; 0 where they overlap.
float gapBetween(float a, float aLength, float b, float bLength) {
  // With non-negative lengths at most one difference is positive: 0..10 against 25..30 gives
  // max(0, 15, -30) = 15.
  return std::max({0.0f, b - (a + aLength), a - (b + bLength)});
}

// Screen y grows downwards, so Up is negative. Next and Previous have no direction; move() handles
// them before it asks for one.
Vec2 unitOf(NavMove m) {
  switch (m) {
    case NavMove::Up:
      return {0, -1};
    case NavMove::Down:
      return {0, 1};
    case NavMove::Left:
      return {-1, 0};
    case NavMove::Right:
      return {1, 0};
    case NavMove::Next:
    case NavMove::Previous:
      break;
  }
  return {0, 0};
}

}  // namespace

void UiWindow::describe(TypeBuilder<UiWindow>& b) {
  b.field("backButton", &UiWindow::backButton)
      .field("firstButton", &UiWindow::firstButton)
      .field("pausesGame", &UiWindow::pausesGame)
      .field("passUnusedKeys", &UiWindow::passUnusedKeys);
}

void UiWindow::onEnable() {
  if (UiSystem* ui = services().ui) ui->addWindow(*this);
}

void UiWindow::onDisable() {
  // A press held by a key that went up after the window closed must not click.
  if (Button* b = held_.get()) b->release(false);
  held_ = nullptr;
  if (UiSystem* ui = services().ui) ui->removeWindow(*this);
}

bool UiWindow::selectable(const Component& c) {
  if (const auto* b = dynamic_cast<const Button*>(&c)) return b->isInteractable();
  if (const auto* s = dynamic_cast<const Slider*>(&c)) return s->isInteractable();
  if (const auto* t = dynamic_cast<const Toggle*>(&c)) return t->isInteractable();
  return false;
}

bool UiWindow::contains(const GameObject& o) const {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &gameObject()) return true;
  return false;
}

std::vector<UiWindow::Candidate> UiWindow::candidates() const {
  std::vector<Candidate> out;
  const UiSystem* ui = services().ui;
  eachShown(gameObject(), [&](const GameObject& o) {
    for (const auto& c : o.components())
      if (selectable(*c)) {
        // Without a UI service the rects are all equal, so directional moves find nothing ahead
        // while Next and Previous still work.
        out.push_back({c.get(), ui ? ui->rectOf(o) : Rect{}});
        return;  // one mark per object
      }
  });
  return out;
}

Component* UiWindow::marked() {
  Component* m = mark_.get();
  // The containment test drops a mark whose widget was moved out of this window.
  if (m && selectable(*m) && contains(m->gameObject())) return m;
  const std::vector<Candidate> all = candidates();
  mark_ = nullptr;
  // firstButton counts only if it is among the candidates; a hidden or disabled one leaves the
  // choice to tree order.
  if (firstButton)
    for (const Candidate& c : all)
      if (&c.widget->gameObject() == firstButton) mark_ = c.widget;
  if (!mark_ && !all.empty()) mark_ = all.front().widget;
  return mark_.get();
}

void UiWindow::move(NavMove m) {
  Component* from = marked();
  if (!from) return;
  if (auto* s = dynamic_cast<Slider*>(from); s && (m == NavMove::Left || m == NavMove::Right)) {
    float step = (s->maxValue() - s->minValue()) / kSliderSteps;
    // A range of 0..1 steps by 0.05. With whole numbers 0..5 the step 0.25 rounds to 0, so it is
    // raised to 1 or the slider would never move.
    if (s->wholeNumbers()) step = std::max(1.0f, std::round(step));
    s->setValue(s->value() + (m == NavMove::Right ? step : -step));
    return;
  }
  const std::vector<Candidate> all = candidates();
  std::size_t at = 0;
  while (at < all.size() && all[at].widget != from) ++at;
  // A mark missing from the fresh list has no rect to start from, so the move is dropped.
  if (at == all.size()) return;
  if (m == NavMove::Next || m == NavMove::Previous) {
    const std::size_t n = all.size();
    // Wraps at both ends. Adding n first keeps the unsigned index from going below 0: at 0 of 3,
    // Previous gives (0 + 3 - 1) % 3 = 2.
    mark_ = all[(m == NavMove::Next ? at + 1 : at + n - 1) % n].widget;
    return;
  }
  // The nearest widget in that direction; a sideways gap counts double, so a
  // move keeps to its row or column (a wide slider included) when there is one.
  const Vec2 dir = unitOf(m);
  const Rect& r0 = all[at].rect;
  const Vec2 c0 = r0.center();
  float best = std::numeric_limits<float>::max();
  for (const Candidate& c : all) {
    const Vec2 d = c.rect.center() - c0;
    const float along = d.x * dir.x + d.y * dir.y;
    // Skips widgets behind or level with the marked one.
    if (c.widget == from || along < 1) continue;
    const float side = dir.x != 0 ? gapBetween(r0.y, r0.h, c.rect.y, c.rect.h)
                                  : gapBetween(r0.x, r0.w, c.rect.x, c.rect.w);
    // A widget 100 ahead with a side gap of 40 scores 180 and loses to one 150 ahead in line. Ties
    // keep the earlier in tree order; with no match the mark stays.
    if (const float score = along + 2 * side; score < best) {
      best = score;
      mark_ = c.widget;
    }
  }
}

void UiWindow::submit(bool down) {
  if (!down) {
    Button* b = held_.get();
    // Cleared before the release, so a click that closes this window leaves onDisable() nothing to
    // release again.
    held_ = nullptr;
    if (b) {
      b->release(true);
    } else if (auto* t = dynamic_cast<Toggle*>(marked()); t && t->isInteractable()) {
      t->setIsOn(!t->isOn());
    }
    return;
  }
  if (auto* b = dynamic_cast<Button*>(marked())) {
    b->press();
    // Only a press the button accepted is held; otherwise the up finds no button to click.
    if (b->isPressed()) held_ = b;
  }
}

bool UiWindow::hasBack() const {
  return backButton && backButton->isInteractable();
}

bool UiWindow::back(bool down) {
  if (!down) {
    Button* b = held_.get();
    held_ = nullptr;
    if (b) b->release(true);
    // On the up, the result tells whether a press was being held.
    return b != nullptr;
  }
  if (!hasBack()) return false;
  backButton->press();
  if (backButton->isPressed()) held_ = backButton;
  return true;
}

}  // namespace nl
