#pragma once
// On-screen joystick: a finger pressed on it moves a knob within `range` of
// the joystick's centre; the offset, as a fraction of the range, is held on
// two virtual axes of Input until the finger lifts (movement "Horizontal" /
// "Vertical", or look "Horizontal1" / "Vertical1" for the joystick scheme).
// Up on the screen is positive on the vertical axis.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/ui/ui_types.h"

namespace nl {

class GameObject;
class Input;

class Joystick : public Component, public PointerHandler {
 public:
  static constexpr std::string_view kTypeName = "Joystick";
  static void describe(TypeBuilder<Joystick>& b);

  std::string horizontalAxis = "Horizontal";  ///< Empty: this axis is not fed.
  std::string verticalAxis = "Vertical";      ///< Empty: this axis is not fed.
  float range = 100;  ///< Knob travel for a full deflection (canvas units). [Limit: > 0]
  /// The knob object, moved through its RectLayout's anchoredPosition (optional).
  GameObject* knob = nullptr;

  /// Current deflection, each axis in [-1, 1], length at most 1.
  Vec2 value() const { return value_; }

  void awake() override;
  void onDisable() override;
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 private:
  void follow(const PointerEvent& e);
  void publish();
  Input* input() const;

  Vec2 value_{0};
  Vec2 knobRest_{0};
  int finger_ = 0;
  bool held_ = false;
};

}  // namespace nl
