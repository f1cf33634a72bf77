/*
 * Drains SDL's queue and hands each event it understands to a callback as plain names, small ids
 * and floats. poll() fills a fresh WindowEvent per SDL event: a case that reaches break delivers
 * it, one that reaches continue drops it. Two things outlive a call: the map from fingers to
 * slots, which touch events and focus changes edit, and the open controllers, which plugging and
 * unplugging edit.
 */
#include "platform/render/event_pump.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace nl {

namespace {

std::string lower(const char* s) {
  // SDL may return null for a name it does not know, which becomes an empty string. The cast to
  // unsigned char below is needed because std::tolower is undefined for negative values.
  std::string out = s ? s : "";
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Position names read the same on every pad, whatever its face letters say.
std::string buttonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "south";
    case SDL_CONTROLLER_BUTTON_B:
      return "east";
    case SDL_CONTROLLER_BUTTON_X:
      return "west";
    case SDL_CONTROLLER_BUTTON_Y:
      return "north";
    default:
      break;
  }
  return lower(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button)));
}

// SDL counts left 1, middle 2, right 3, while callers get left 0, right 1, middle 2. Further
// buttons just shift down by one, so SDL's 4 becomes 3 and no two buttons share an index.
int mouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return sdlButton - 1;
  }
}

struct ControllerCloser {
  void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

}  // namespace

// Keyed by joystick instance id, the number that SDL's removal, axis and button events carry.
// Erasing an entry closes its controller.
struct EventPump::Pads {
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> open;
};

void EventPump::configureHints() {
  // Touches arrive as fingers and the mouse as the mouse, never one as the
  // other: a tap on a phone must not also click, a desktop click not also touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

EventPump::EventPump() : pads_(std::make_unique<Pads>()) {}
// Defaulted here, where Pads is a complete type; the header only declares it, and unique_ptr
// cannot destroy an incomplete type.
EventPump::~EventPump() = default;

int EventPump::allocateSlot(FingerKey key) {
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;  // a repeated down
  // The map is ordered by finger key, not by slot, so the slots are sorted before looking for the
  // first gap. With 0 and 2 in use, 0 matches and moves the candidate to 1, then 2 differs from
  // it, so 1 is returned. With no gap, the result is one past the highest.
  std::vector<int> used;
  used.reserve(fingers_.size());
  for (const auto& [k, slot] : fingers_) used.push_back(slot);
  std::sort(used.begin(), used.end());
  int slot = 0;
  for (int u : used) {
    if (u != slot) break;
    ++slot;
  }
  fingers_.emplace(key, slot);
  return slot;
}

void EventPump::poll(const std::function<void(WindowEvent&)>& onEvent) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    WindowEvent out;
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:  // a phone ending the app: save and stop as on a close
        out.type = WindowEvent::Type::Quit;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        // A phone's call screen or home button: as a lost focus.
        cancelFingers();
        out.type = WindowEvent::Type::FocusLost;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        out.type = WindowEvent::Type::FocusGained;
        break;
      case SDL_WINDOWEVENT:
        // SDL sends this for a size change from the program as well as from the user, unlike
        // SDL_WINDOWEVENT_RESIZED.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          out.type = WindowEvent::Type::Resized;
          out.width = e.window.data1;
          out.height = e.window.data2;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Done before the callback runs, so fingersDown() already reads 0 while the lost focus
          // is handled. No TouchUp is sent for these fingers; the receiver must drop its own
          // touches on FocusLost.
          cancelFingers();
          out.type = WindowEvent::Type::FocusLost;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          out.type = WindowEvent::Type::FocusGained;
        } else {
          continue;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        // Named by key symbol, so the name follows the keyboard layout and not the key's position.
        // A key without a name is dropped below, as callers could not tell it from another.
        out.name = lower(SDL_GetKeyName(e.key.keysym.sym));
        out.repeat = e.key.repeat != 0;
        if (out.name.empty()) continue;
        break;
      case SDL_MOUSEMOTION:
        // Mouse events made from touches, should a platform send them anyway.
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        out.type = WindowEvent::Type::MouseMove;
        // Window coordinates, unlike the finger positions further down, which are fractions of the
        // window.
        out.x = static_cast<float>(e.motion.x);
        out.y = static_cast<float>(e.motion.y);
        out.dx = static_cast<float>(e.motion.xrel);
        out.dy = static_cast<float>(e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) continue;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::MouseButtonDown
                                                 : WindowEvent::Type::MouseButtonUp;
        out.button = mouseButtonIndex(e.button.button);
        out.x = static_cast<float>(e.button.x);
        out.y = static_cast<float>(e.button.y);
        break;
      case SDL_MOUSEWHEEL:
        // The precise values keep the fractions of a step that smooth wheels and touchpads report.
        out.type = WindowEvent::Type::MouseWheel;
        out.dx = e.wheel.preciseX;
        out.dy = e.wheel.preciseY;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Touches made from the mouse: the mouse events themselves are enough.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) continue;
        const FingerKey key{e.tfinger.touchId, e.tfinger.fingerId};
        if (e.type == SDL_FINGERDOWN) {
          out.id = allocateSlot(key);
          out.type = WindowEvent::Type::TouchDown;
        } else {
          auto it = fingers_.find(key);
          if (it == fingers_.end()) continue;  // cancelled, or never seen going down
          // Read before the erase below, which invalidates the iterator. Once erased, the slot is
          // free for the next finger down.
          out.id = it->second;
          if (e.type == SDL_FINGERUP) {
            fingers_.erase(it);
            out.type = WindowEvent::Type::TouchUp;
          } else {
            out.type = WindowEvent::Type::TouchMove;
          }
        }
        // Normalised to the window; a finger lifted beyond its edge reads
        // outside [0, 1] and is passed on as it is.
        out.x = e.tfinger.x;
        out.y = e.tfinger.y;
        out.dx = e.tfinger.dx;
        out.dy = e.tfinger.dy;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        // Here `which` is a device index, but in the removal event it is an instance id. The id is
        // therefore read from the opened pad, so that adding and removing use the same key.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) continue;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // If this id is already open, the old handle is closed. SDL counts opens of the same pad,
        // so the new handle stays valid.
        pads_->open[id].reset(pad);
        out.type = WindowEvent::Type::GamepadAdded;
        out.id = id;
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED:
        pads_->open.erase(e.cdevice.which);
        out.type = WindowEvent::Type::GamepadRemoved;
        out.id = e.cdevice.which;
        break;
      case SDL_CONTROLLERAXISMOTION:
        out.type = WindowEvent::Type::GamepadAxis;
        out.name = lower(
            SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)));
        out.id = e.caxis.which;
        // -32768 would overshoot -1 by one step.
        out.value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::Type::GamepadButtonDown
                                                      : WindowEvent::Type::GamepadButtonUp;
        out.name = buttonName(e.cbutton.button);
        out.id = e.cbutton.which;
        break;
      default:
        continue;
    }
    // An event queued while the callback runs is picked up by this same loop.
    onEvent(out);
  }
}

}  // namespace nl
