/*
 * Translates one window event into at most one call on the input service. The return value tells
 * the caller whether the event was of an input kind, not whether anything changed.
 */
#include "platform/app/window_input.h"

#include "platform/input/input.h"
#include "platform/render/window_event.h"

namespace nl {

bool feedInput(Input& in, const WindowEvent& ev, Vec2 size) {
  using T = WindowEvent::Type;
  const Vec2 at(ev.x, ev.y);
  // Slots from the event pump are small and never negative, so they cannot
  // meet the mouse's pointer id.
  const int finger = static_cast<int>(ev.id);
  switch (ev.type) {
    case T::FocusLost:
      // Releases that happen while another window has the focus may not arrive here, so held keys
      // would otherwise stay down.
      in.releaseAll();
      return true;
    case T::KeyDown:
      // A repeat is dropped but still counts as input, so the result is true.
      if (!ev.repeat) in.onKey(ev.name, true);
      return true;
    case T::KeyUp:
      in.onKey(ev.name, false);
      return true;
    case T::MouseMove:
      in.onMouseMove(at, Vec2(ev.dx, ev.dy));
      return true;
    case T::MouseButtonDown:
    case T::MouseButtonUp:
      in.onMouseButton(ev.button, ev.type == T::MouseButtonDown);
      return true;
    case T::TouchDown:
      // Touch positions are fractions of the window: (0.5, 0.25) in 800 x 600 becomes (400, 150).
      // Mouse positions pass through unscaled.
      in.onTouch(finger, TouchPhase::Began, at * size);
      return true;
    case T::TouchMove:
      in.onTouch(finger, TouchPhase::Moved, at * size);
      return true;
    case T::TouchUp:
      in.onTouch(finger, TouchPhase::Ended, at * size);
      return true;
    case T::GamepadAxis:
      in.onGamepadAxis(ev.name, ev.value);
      return true;
    case T::GamepadButtonDown:
    case T::GamepadButtonUp:
      in.onGamepadButton(ev.name, ev.type == T::GamepadButtonDown);
      return true;
    case T::Quit:
    case T::Resized:
    case T::FocusGained:
    case T::MouseWheel:
    case T::GamepadAdded:
    case T::GamepadRemoved:
      break;
  }
  return false;
}

}  // namespace nl
