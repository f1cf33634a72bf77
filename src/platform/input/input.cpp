/*
 * Queues raw events and, once per frame, turns them into held, down and up states, UI pointer
 * calls, window navigation and presses of on-screen buttons. The on... functions only append to
 * pending_; beginFrame clears the per-frame flags and deltas and then passes each queued event to
 * apply, which updates keys_, mouse_, pad_ and padAxes_. Key and pad button changes go through
 * buttonEvent, where a shown window gets the first chance at a press and shortcuts get what it
 * leaves. A button state has to be set before shortcutInput runs, because that counts the inputs
 * held now. The axis and button queries read these states through bindings_ and return zero or
 * false while a window is shown.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "platform/core/component_type.h"
#include "platform/core/time.h"
#include "platform/input/input_hint.h"
#include "platform/input/joystick.h"
#include "platform/input/swipe_pad.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"

namespace nl {

namespace {

constexpr float kDeviceSwitchDeflection = 0.5f;  // stick or trigger travel

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lets lookups skip building a lower-case copy when the name is lower-case already; the maps use
// std::less<> and can search with the view itself.
bool hasUpper(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The left stick moves the mark once past this, and again after it came back
// inside kStickRearm.
constexpr float kStickPress = 0.6f;
constexpr float kStickRearm = 0.3f;

void hideName(std::vector<std::string>& list, const std::string& name) {
  if (!contains(list, name)) list.push_back(name);
}

// Returns whether the name was in the list, which buttonEvent uses to tell the end of a submit or
// back press from an ordinary release.
bool unhideName(std::vector<std::string>& list, const std::string& name) {
  return std::erase(list, name) != 0;
}

bool listed(const std::vector<std::string>& list, std::string_view name) {
  const std::string n = hasUpper(name) ? lower(name) : std::string(name);
  return contains(list, n);
}

// Rescales what lies beyond the dead zone so the output starts at 0 at its edge instead of
// jumping. With dz 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -1 gives -1.
float deadZoned(float v, float dz) {
  const float a = std::fabs(v);
  // Written as a negated comparison so that NaN also ends up as 0. The dz test keeps the division
  // below from dividing by zero.
  if (!(a > dz) || dz >= 1) return 0;
  return std::copysign(std::min(1.0f, (a - dz) / (1 - dz)), v);
}

}  // namespace

// --- ButtonStates ------------------------------------------------------------

bool Input::ButtonStates::held(std::string_view name) const {
  auto it = hasUpper(name) ? states_.find(lower(name)) : states_.find(name);
  return it != states_.end() && it->second.held;
}

bool Input::ButtonStates::down(std::string_view name) const {
  auto it = hasUpper(name) ? states_.find(lower(name)) : states_.find(name);
  return it != states_.end() && it->second.down;
}

bool Input::ButtonStates::up(std::string_view name) const {
  auto it = hasUpper(name) ? states_.find(lower(name)) : states_.find(name);
  return it != states_.end() && it->second.up;
}

// The name is stored as given, so callers must pass it in lower case, as the lookups above expect.
// The result lets callers act once per real change.
bool Input::ButtonStates::set(const std::string& name, bool down) {
  State& s = states_[name];
  if (s.held == down) return false;  // key repeat, or a release we never saw pressed
  s.held = down;
  // Both flags may be set in one frame: a tap shorter than a frame still counts.
  (down ? s.down : s.up) = true;
  return true;
}

// Clears only the edges; held stays, so a key kept down reads as held in later frames without new
// events.
void Input::ButtonStates::rollFrame() {
  for (auto& [name, s] : states_) s.down = s.up = false;
}

// Only buttons that were held get an up edge, so losing focus does not report releases for idle
// ones.
void Input::ButtonStates::releaseAll() {
  for (auto& [name, s] : states_)
    if (s.held) {
      s.held = false;
      s.up = true;
    }
}

// --- configuration -----------------------------------------------------------

void Input::setBindings(InputBindings bindings) {
  // New bindings mid-press: let go without a click, nothing was completed.
  for (ShortcutState& s : shortcutStates_)
    if (Button* b = s.pressed.get()) b->release(false);
  bindings_ = std::move(bindings);
  // shortcutStates_ runs parallel to bindings_.shortcuts by index, so it is rebuilt whenever the
  // list is replaced. A key still down from before then has no recorded button, and its release
  // presses or clicks nothing.
  shortcutStates_.assign(bindings_.shortcuts.size(), {});
}

void Input::setMouseLook(bool on) {
  mouseLookWanted_ = on;
  updateMouseLook();
}

bool Input::mouseLook() const {
  return mouseLookWanted_ && !window();
}

// mouseLook() is worked out afresh on each call, while mouseLook_ is the value event handling and
// the axis queries use. This brings the second in line with the first; it runs when the mode is
// set and before each event.
void Input::updateMouseLook() {
  const bool on = mouseLook();
  if (on == mouseLook_) return;
  mouseLook_ = on;
  // In mouse-look, moves and releases are no longer forwarded to the UI, so a pointer press in
  // progress would never end by itself.
  if (on && ui_) ui_->pointerCancel(kMousePointer);
}

UiWindow* Input::window() const {
  return ui_ ? ui_->topWindow() : nullptr;
}

bool Input::hiddenKey(std::string_view name) const {
  return !hiddenKeys_.empty() && listed(hiddenKeys_, name);
}

bool Input::hiddenPadButton(std::string_view name) const {
  return !hiddenPad_.empty() && listed(hiddenPad_, name);
}

// --- raw events --------------------------------------------------------------
// Events are made in place: moving a temporary variant into the queue trips
// GCC 12's maybe-uninitialized check on aarch64 (a false report).

void Input::onKey(std::string_view name, bool down) {
  // Names are put in lower case on entry, so the state maps, hidden lists and shortcut lists can
  // compare them exactly.
  pending_.emplace_back(std::in_place_type<KeyEvent>, KeyEvent{lower(name), down});
}
void Input::onMouseMove(Vec2 position, Vec2 delta) {
  pending_.emplace_back(std::in_place_type<MouseMoveEvent>, MouseMoveEvent{position, delta});
}
void Input::onMouseButton(int button, bool down) {
  pending_.emplace_back(std::in_place_type<MouseButtonEvent>, MouseButtonEvent{button, down});
}
void Input::onTouch(int fingerId, TouchPhase phase, Vec2 position) {
  pending_.emplace_back(std::in_place_type<TouchEvent>, TouchEvent{fingerId, phase, position});
}
void Input::onGamepadAxis(std::string_view name, float value) {
  pending_.emplace_back(std::in_place_type<PadAxisEvent>,
                        PadAxisEvent{lower(name), std::isnan(value) ? 0.0f : clampf(value, -1, 1)});
}
void Input::onGamepadButton(std::string_view name, bool down) {
  pending_.emplace_back(std::in_place_type<PadButtonEvent>, PadButtonEvent{lower(name), down});
}
// Queued like the rest, so input that arrived before the focus loss is applied first and input
// after it starts from a released state.
void Input::releaseAll() {
  pending_.emplace_back(std::in_place_type<ReleaseAllEvent>, ReleaseAllEvent{});
}

void Input::setUi(UiSystem* ui) {
  ui_ = ui;
  if (ui_) ui_->setTouchControlsShown(lastDevice_ == InputDevice::Touch);
}

void Input::setLastDevice(InputDevice device) {
  lastDevice_ = device;
  // At once, so that a first touch already finds the controls it lands on.
  if (ui_) ui_->setTouchControlsShown(device == InputDevice::Touch);
}

// Clearing comes before applying: edges and deltas produced by the queued events, including touch
// deltas the UI feeds back meanwhile, must survive until the next call.
void Input::beginFrame() {
  keys_.rollFrame();
  mouse_.rollFrame();
  pad_.rollFrame();
  mouseDelta_ = Vec2(0);
  for (auto& [axis, d] : touchDeltas_) d = 0;
  // Handlers run while events are applied and may, in principle, feed more;
  // those wait for the next frame.
  std::vector<Event> events;
  events.swap(pending_);
  for (const Event& e : events) apply(e);
}

void Input::buttonEvent(const std::string& name, bool pad, bool down) {
  ButtonStates& states = pad ? pad_ : keys_;
  if (!states.set(name, down)) return;
  // Only presses change the device; letting go of a key after picking up the gamepad does not
  // switch back.
  if (down) setLastDevice(pad ? InputDevice::Gamepad : InputDevice::KeyboardMouse);
  std::vector<std::string>& hidden = pad ? hiddenPad_ : hiddenKeys_;
  const ShortcutDevice device = pad ? ShortcutDevice::Pad : ShortcutDevice::Keyboard;
  if (!down) {
    // The entry is removed even when the window has closed since the press; then there is nobody
    // to tell and the release just goes on to the shortcuts.
    if (unhideName(navHeld_, name)) {
      if (UiWindow* w = window()) {
        // navHeld_ holds only submit and back inputs, so any name other than these two came from a
        // submit.
        if (name == "escape" || name == "east")
          w->back(false);
        else
          w->submit(false);
      }
    }
    unhideName(hidden, name);
    shortcutInput(device, name, 0, false);
    return;
  }
  if (UiWindow* w = window()) {
    // An input the window uses is hidden even if passUnusedKeys is set, and shortcuts never see
    // its press. An unused one still reaches the shortcuts.
    if (navigate(*w, name, pad)) {
      hideName(hidden, name);
      return;
    }
    if (!w->passUnusedKeys) hideName(hidden, name);
  }
  shortcutInput(device, name, 0, true);
}

// Moves act on the press alone, while submit and back are noted in navHeld_ so that buttonEvent
// can send the matching release.
bool Input::navigate(UiWindow& w, const std::string& name, bool pad) {
  static const std::pair<const char*, NavMove> kKeyMoves[] = {{"up", NavMove::Up},
                                                              {"down", NavMove::Down},
                                                              {"left", NavMove::Left},
                                                              {"right", NavMove::Right}};
  static const std::pair<const char*, NavMove> kPadMoves[] = {{"dpup", NavMove::Up},
                                                              {"dpdown", NavMove::Down},
                                                              {"dpleft", NavMove::Left},
                                                              {"dpright", NavMove::Right}};
  // Both tables need the same length: std::span built from an array carries the size in its type,
  // and the two arms must share one type.
  for (const auto& [n, m] : pad ? std::span(kPadMoves) : std::span(kKeyMoves))
    if (name == n) {
      w.move(m);
      return true;
    }
  if (!pad && name == "tab") {
    const bool shift = keys_.held("left shift") || keys_.held("right shift");
    w.move(shift ? NavMove::Previous : NavMove::Next);
    return true;
  }
  const bool submit =
      pad ? name == "south" : (name == "return" || name == "keypad enter" || name == "space");
  if (submit) {
    w.submit(true);
    hideName(navHeld_, name);
    return true;
  }
  // The name is tested first, so back is called for the back input alone. When it returns false
  // the press counts as unused and falls through to the shortcuts.
  if (name == (pad ? "east" : "escape") && w.back(true)) {
    hideName(navHeld_, name);
    return true;
  }
  return false;
}

// Makes one move per push. Values 0.7, 0.5, 0.65, 0.2, 0.7 on leftx move right at the first, do
// nothing until 0.2 rearms it, and move right again at the last.
void Input::navigateStick(const std::string& axis, float value) {
  const bool x = axis == "leftx";
  if (!x && axis != "lefty") return;
  int& state = x ? stickX_ : stickY_;
  const float a = std::fabs(value);
  if (a < kStickRearm) state = 0;
  if (a < kStickPress || state != 0) return;
  // Recorded even with no window shown, so a stick already pushed over when a window opens does
  // not move its mark until it has come back.
  state = value > 0 ? 1 : -1;
  if (UiWindow* w = window())
    w->move(x ? (state > 0 ? NavMove::Right : NavMove::Left)
              : (state > 0 ? NavMove::Down : NavMove::Up));
}

void Input::apply(const Event& ev) {
  updateMouseLook();  // a window opened by the previous event gives the mouse back
  if (const auto* k = std::get_if<KeyEvent>(&ev)) {
    buttonEvent(k->name, false, k->down);
  } else if (const auto* b = std::get_if<PadButtonEvent>(&ev)) {
    buttonEvent(b->name, true, b->down);
  } else if (const auto* a = std::get_if<PadAxisEvent>(&ev)) {
    // A resting stick drifts a little; only a deliberate push changes device.
    if (std::fabs(a->value) >= kDeviceSwitchDeflection) setLastDevice(InputDevice::Gamepad);
    // Stored without a dead zone, since each binding applies its own when read.
    padAxes_[a->name] = a->value;
    navigateStick(a->name, a->value);
    // A trigger pulled far enough also reads as a held pad button.
    if (isPadTriggerName(a->name)) {
      const bool pulled = a->value >= kTriggerPressed;
      // set filters the stream of values: 0.4, 0.5, 0.8 gives a single press, at 0.5. Triggers go
      // straight to the shortcuts and take no part in window navigation.
      if (pad_.set(a->name, pulled)) shortcutInput(ShortcutDevice::Pad, a->name, 0, pulled);
    }
  } else if (const auto* m = std::get_if<MouseMoveEvent>(&ev)) {
    if (m->delta != Vec2(0)) setLastDevice(InputDevice::KeyboardMouse);
    mousePosition_ = m->position;
    // Summed, because several moves may arrive within one frame.
    mouseDelta_ += m->delta;
    if (ui_ && !mouseLook_) ui_->pointerMove(kMousePointer, m->position);
  } else if (const auto* mb = std::get_if<MouseButtonEvent>(&ev)) {
    if (!mouse_.set(mouseName(mb->button), mb->down)) return;
    if (mb->down) setLastDevice(InputDevice::KeyboardMouse);
    shortcutInput(ShortcutDevice::Mouse, {}, mb->button, mb->down);
    // Button events carry no position, so the pointer uses the one from the latest move event.
    if (ui_ && !mouseLook_ && mb->button == 0) {
      if (mb->down)
        ui_->pointerDown(kMousePointer, mousePosition_);
      else
        ui_->pointerUp(kMousePointer, mousePosition_);
    }
  } else if (const auto* t = std::get_if<TouchEvent>(&ev)) {
    if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Moved)
      setLastDevice(InputDevice::Touch);
    if (!ui_) return;
    switch (t->phase) {
      case TouchPhase::Began:
        ui_->pointerDown(t->finger, t->position);
        break;
      case TouchPhase::Moved:
        ui_->pointerMove(t->finger, t->position);
        break;
      case TouchPhase::Ended:
        ui_->pointerUp(t->finger, t->position);
        break;
      case TouchPhase::Cancelled:
        ui_->pointerCancel(t->finger);
        break;
    }
  } else if (std::holds_alternative<ReleaseAllEvent>(ev)) {
    keys_.releaseAll();
    mouse_.releaseAll();
    pad_.releaseAll();
    // No further axis event may come for a stick let go while unfocused, and its last value would
    // keep steering.
    for (auto& [name, v] : padAxes_) v = 0;
    for (ShortcutState& s : shortcutStates_)
      if (Button* button = s.pressed.get()) button->release(false);
    shortcutStates_.assign(bindings_.shortcuts.size(), {});
    hiddenKeys_.clear();
    hiddenPad_.clear();
    navHeld_.clear();
    stickX_ = stickY_ = 0;
    if (ui_) ui_->cancelAllPointers();
  }
}

// --- shortcuts ---------------------------------------------------------------

void Input::shortcutInput(ShortcutDevice device, const std::string& name, int mouseButton,
                          bool down) {
  // Counts the held inputs of each shortcut that lists this one. With two keys bound, the first
  // press makes held 1 and presses the button, the second makes 2 and does nothing, the first
  // release leaves 1, and the last gives 0 and releases it.
  for (std::size_t i = 0; i < bindings_.shortcuts.size(); ++i) {
    const ShortcutBinding& s = bindings_.shortcuts[i];
    const bool listed =
        device == ShortcutDevice::Mouse
            ? std::find(s.mouse.begin(), s.mouse.end(), mouseButton) != s.mouse.end()
            : contains(device == ShortcutDevice::Keyboard ? s.keys : s.pad, name);
    if (!listed) continue;
    // With two inputs of one shortcut held, the press lasts until both are up.
    int held = 0;
    for (const std::string& k : s.keys) held += keys_.held(k) ? 1 : 0;
    for (const std::string& p : s.pad) held += pad_.held(p) ? 1 : 0;
    // Outside mouse-look the left button is the UI pointer: a mouse press
    // then belongs to whatever it clicks on, but a release still ends a hold.
    for (int m : s.mouse) held += mouseLook_ && mouse_.held(mouseName(m)) ? 1 : 0;
    // Needed besides the count above: with a bound key already down, held would be 1 here and the
    // click would press the button a second time.
    if (down && device == ShortcutDevice::Mouse && !mouseLook_) continue;
    if (down && held == 1) pressShortcut(i);
    if (!down && held == 0) releaseShortcut(i);
  }
}

// Names are tried in listed order, and the first interactable, reachable button wins. If there is
// none, nothing is recorded and the later release has no effect.
void Input::pressShortcut(std::size_t index) {
  if (!ui_ || index >= shortcutStates_.size()) return;
  for (const std::string& name : bindings_.shortcuts[index].buttons)
    for (Button* b : ui_->findButtons(name))
      if (b->isInteractable() && ui_->reachable(b->gameObject())) {
        shortcutStates_[index].pressed = b;
        b->press();
        return;
      }
}

void Input::releaseShortcut(std::size_t index) {
  if (index >= shortcutStates_.size()) return;
  Button* b = shortcutStates_[index].pressed.get();
  // Forgotten before the release call, so the shortcut is already free whatever that call sets
  // off.
  shortcutStates_[index].pressed = nullptr;
  if (b) b->release(true);
}

// --- queries -----------------------------------------------------------------

float Input::gamepadAxis(std::string_view name) const {
  auto it = hasUpper(name) ? padAxes_.find(lower(name)) : padAxes_.find(name);
  return it == padAxes_.end() ? 0.0f : it->second;
}

// Each axis gets its dead zone before the sum. The result is not limited here; callers clamp it
// after adding the keys.
float Input::padValue(const AxisBinding& b) const {
  float v = 0;
  for (const PadAxisRef& a : b.padAxes) v += deadZoned(gamepadAxis(a.name), b.deadZone) * a.sign;
  return v * b.padScale;
}

namespace {

// Several keys for one direction count once, and opposite directions cancel to 0.
float digital(const AxisBinding& b, const auto& held) {
  float v = 0;
  if (std::any_of(b.positiveKeys.begin(), b.positiveKeys.end(), held)) v += 1;
  if (std::any_of(b.negativeKeys.begin(), b.negativeKeys.end(), held)) v -= 1;
  return v;
}

float mouseValue(MouseAxis axis, Vec2 delta) {
  switch (axis) {
    case MouseAxis::X:
      return delta.x;
    case MouseAxis::Y:
      return -delta.y;  // screen y grows downwards; looking up is positive
    case MouseAxis::None:
      break;
  }
  return 0;
}

}  // namespace

// Example: a held key (1) and a joystick source (0.5) clamp to 1; in mouse-look, 30 px at a
// mouseScale of 0.05 then add 1.5, giving 2.5.
float Input::getAxis(std::string_view name) const {
  if (window()) return 0;
  float v = 0;
  for (const AxisSource& s : axisSources_)
    if (s.axis == name) v += s.value;
  auto it = bindings_.axes.find(name);
  // An axis without a binding still works when on-screen controls feed it.
  if (it == bindings_.axes.end()) return clampf(v, -1, 1);
  const AxisBinding& b = it->second;
  v += digital(b, [&](const std::string& k) { return keys_.held(k); }) + padValue(b);
  v = clampf(v, -1, 1);
  if (mouseLook_) v += mouseValue(b.mouse, mouseDelta_) * b.mouseScale;
  return v;
}

float Input::getTouchAxis(std::string_view name) const {
  if (window()) return 0;
  float v = 0;
  if (auto d = touchDeltas_.find(name); d != touchDeltas_.end()) v += d->second;
  auto it = bindings_.lookAxes.find(name);
  if (it == bindings_.lookAxes.end()) return v;
  const AxisBinding& b = it->second;
  // Unscaled time keeps the look speed independent of the game's time scale. Without a clock, keys
  // and sticks add nothing here.
  const float dt = time_ ? time_->unscaledDeltaTime() : 0.0f;
  const float rate =
      clampf(digital(b, [&](const std::string& k) { return keys_.held(k); }) + padValue(b), -1, 1);
  // Turns a rate into this frame's distance: half deflection at padSpeed 600 over 0.02 s gives 6
  // units. Swipes and mouse motion are distances already and are not multiplied by time.
  v += rate * b.padSpeed * dt;
  if (mouseLook_) v += mouseValue(b.mouse, mouseDelta_) * b.mouseScale;
  return v;
}

bool Input::getButton(std::string_view name) const {
  if (window()) return false;
  auto it = bindings_.buttons.find(name);
  if (it == bindings_.buttons.end()) return false;
  const ButtonBinding& b = it->second;
  return std::any_of(b.keys.begin(), b.keys.end(), [&](auto& k) { return keys_.held(k); }) ||
         std::any_of(b.pad.begin(), b.pad.end(), [&](auto& p) { return pad_.held(p); });
}

// The edge belongs to the single input: a second bound key going down reports true even while the
// first is still held.
bool Input::getButtonDown(std::string_view name) const {
  if (window()) return false;
  auto it = bindings_.buttons.find(name);
  if (it == bindings_.buttons.end()) return false;
  const ButtonBinding& b = it->second;
  return std::any_of(b.keys.begin(), b.keys.end(), [&](auto& k) { return keys_.down(k); }) ||
         std::any_of(b.pad.begin(), b.pad.end(), [&](auto& p) { return pad_.down(p); });
}

bool Input::getButtonUp(std::string_view name) const {
  if (window()) return false;
  auto it = bindings_.buttons.find(name);
  if (it == bindings_.buttons.end()) return false;
  const ButtonBinding& b = it->second;
  return std::any_of(b.keys.begin(), b.keys.end(), [&](auto& k) { return keys_.up(k); }) ||
         std::any_of(b.pad.begin(), b.pad.end(), [&](auto& p) { return pad_.up(p); });
}

// --- on-screen controls feeds ------------------------------------------------

void Input::setAxisSource(const void* source, std::string_view axis, float value) {
  // NaN has to be caught here, as it would otherwise stay in the axis sum until the source sets a
  // new value.
  value = std::isnan(value) ? 0.0f : clampf(value, -1, 1);
  // One entry exists per source and axis, so repeated calls overwrite instead of adding up. The
  // pointer serves only as an identity and is never dereferenced.
  for (AxisSource& s : axisSources_)
    if (s.source == source && s.axis == axis) {
      s.value = value;
      return;
    }
  axisSources_.push_back({source, std::string(axis), value});
}

// A source has to be cleared when it stops, since its last value otherwise keeps counting in
// getAxis.
void Input::clearAxisSources(const void* source) {
  std::erase_if(axisSources_, [&](const AxisSource& s) { return s.source == source; });
}

void Input::addTouchDelta(std::string_view axis, float delta) {
  // A single NaN would spoil the sum for the rest of the frame.
  if (std::isnan(delta)) return;
  auto it = touchDeltas_.find(axis);
  if (it == touchDeltas_.end()) it = touchDeltas_.emplace(std::string(axis), 0.0f).first;
  it->second += delta;
}

void registerInputComponents(ComponentRegistry& registry) {
  registry.add<Joystick>();
  registry.add<SwipePad>();
  registry.add<InputHint>();
}

}  // namespace nl
