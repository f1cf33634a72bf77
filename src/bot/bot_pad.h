#pragma once
// The gamepad the bot holds: sticks and buttons handed to the input service
// exactly as the window's gamepad events are, so the bot reaches the game
// through the same bindings and on-screen shortcuts a player's pad does.

#include <map>
#include <string>

#include "platform/core/math.h"

namespace nl {

class Input;

class BotPad {
 public:
  explicit BotPad(Input& input) : input_(input) {}
  ~BotPad();
  BotPad(const BotPad&) = delete;
  BotPad& operator=(const BotPad&) = delete;

  /// Left stick: x strafes right, y moves forward. Each in [-1, 1].
  void move(Vec2 v);
  /// Right stick: x turns right, y looks up. Each in [-1, 1].
  void look(Vec2 v);
  /// Holds or lets go of a pad button ("west", "leftshoulder", ...).
  void hold(const std::string& button, bool down);
  /// Presses a button now and lets it go two frames later. A button let go
  /// less than kTapRest frames ago is not pressed again: one press, one click.
  void tap(const std::string& button);
  static constexpr int kTapRest = 20;
  bool held(const std::string& button) const;
  /// Lets go of everything; taps due to be released are released.
  void releaseAll();
  /// Once a frame, before the game reads its input: releases last frame's taps.
  void beginFrame();

 private:
  void axis(const std::string& name, float value);

  Input& input_;
  std::map<std::string, float> axes_;
  std::map<std::string, bool> buttons_;
  std::map<std::string, int> tapped_;   ///< Frames until a tap is let go.
  std::map<std::string, int> resting_;  ///< Frames until a tapped button may be tapped again.
};

}  // namespace nl
