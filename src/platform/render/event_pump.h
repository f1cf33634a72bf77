#pragma once
// Turns SDL's event queue into WindowEvents, free of SDL types for the
// callers. It exists without a window (tests push SDL events and pump them),
// and owns what the translation must remember:
//
// - Fingers. SDL names a finger by a 64-bit id of its touch device and one of
//   the finger; the UI wants small ids that do not clash with the mouse's.
//   Each finger down gets the lowest free slot (0, 1, 2, ...) until it is
//   lifted. A lost focus or the app going to the background cancels every
//   finger: their later moves and lifts are dropped, so a thumb still resting
//   on the screen after a notification walks nothing until it is put down
//   again.
// - Emulation. SDL can make mouse events from touches and touches from the
//   mouse; both are switched off by hints and filtered here as well, so one
//   press never arrives twice.
// - Gamepads, opened as they are plugged in.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/window_event.h"

namespace nl {

class EventPump {
 public:
  /// Sets SDL's emulation hints; call before SDL's video starts.
  static void configureHints();

  EventPump();
  ~EventPump();
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  /// Hands every pending SDL event to `onEvent`, in order. Resized events
  /// carry SDL's window size; the window replaces it with its drawable size.
  void poll(const std::function<void(WindowEvent&)>& onEvent);

  /// Fingers down now (those not lifted or cancelled).
  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  struct Pads;
  struct FingerKey {
    std::int64_t touch, finger;
    auto operator<=>(const FingerKey&) const = default;
  };
  /// The slot of a finger going down: the lowest one not in use.
  int allocateSlot(FingerKey key);
  void cancelFingers() { fingers_.clear(); }

  std::map<FingerKey, int> fingers_;
  std::unique_ptr<Pads> pads_;
};

}  // namespace nl
