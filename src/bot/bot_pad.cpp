/*
 * Remembers what each stick axis and button last sent and passes on only changes. Taps count down
 * in beginFrame, which must run once a frame or they stay pressed.
 */
#include "bot/bot_pad.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/input/input.h"

namespace nl {

BotPad::~BotPad() {
  releaseAll();
}

void BotPad::axis(const std::string& name, float value) {
  // A value that is not finite becomes 0, since clamp alone would let NaN through.
  value = std::clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
  auto it = axes_.find(name);
  if (it != axes_.end() && it->second == value) return;
  axes_[name] = value;
  input_.onGamepadAxis(name, value);
}

void BotPad::move(Vec2 v) {
  // SDL reports stick y growing downwards.
  axis("leftx", v.x);
  axis("lefty", -v.y);
}

void BotPad::look(Vec2 v) {
  axis("rightx", v.x);
  axis("righty", -v.y);
}

void BotPad::hold(const std::string& button, bool down) {
  if (held(button) == down) return;
  buttons_[button] = down;
  input_.onGamepadButton(button, down);
  if (!down) tapped_.erase(button);
}

void BotPad::tap(const std::string& button) {
  if (held(button) || resting_.count(button)) return;
  hold(button, true);
  // Tapped in frame 10 after beginFrame, a button is released in frame 12 and can be tapped again
  // from frame 32.
  tapped_[button] = 2;
}

bool BotPad::held(const std::string& button) const {
  auto it = buttons_.find(button);
  return it != buttons_.end() && it->second;
}

void BotPad::releaseAll() {
  for (auto& [name, value] : axes_)
    if (value != 0) input_.onGamepadAxis(name, 0);
  axes_.clear();
  for (auto& [name, down] : buttons_)
    if (down) input_.onGamepadButton(name, false);
  buttons_.clear();
  tapped_.clear();
  resting_.clear();
}

void BotPad::beginFrame() {
  // Rests count down before taps are released, so a rest begun below keeps its full length.
  for (auto it = resting_.begin(); it != resting_.end();)
    it = --it->second > 0 ? std::next(it) : resting_.erase(it);
  for (auto it = tapped_.begin(); it != tapped_.end();) {
    if (--it->second > 0) {
      ++it;
      continue;
    }
    // The name is copied because erasing the entry destroys its key.
    const std::string name = it->first;
    it = tapped_.erase(it);
    buttons_[name] = false;
    input_.onGamepadButton(name, false);
    resting_[name] = kTapRest;
  }
}

}  // namespace nl
