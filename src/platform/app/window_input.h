#pragma once
// What of the window's events goes to the input service, and how: the one
// mapping the game's event pump uses, and so also what tests that play
// through window events go through.

#include "platform/core/math.h"

namespace nl {

class Input;
struct WindowEvent;

/// Hands an input event to `input`: keys (no repeats), mouse, touches
/// (normalised positions become pixels of a `drawableSize` window), gamepads,
/// and a lost focus as releaseAll. Returns false for events that are not
/// input (quit, resize, focus gained, wheel, pads plugged in or out).
bool feedInput(Input& input, const WindowEvent& event, Vec2 drawableSize);

}  // namespace nl
