#pragma once
// The aiming dot at the screen centre, where the look ray goes: dim while it
// rests on nothing, brighter and a little larger while the pick, door or
// lock probe has a target (its button is offered). Hidden while the player
// hides or is caught, when there is nothing to aim at, and under a pausing
// window.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class Image;
class RectLayout;
class UIController;

class Crosshair : public Component {
 public:
  static constexpr std::string_view kTypeName = "Crosshair";
  static void describe(TypeBuilder<Crosshair>& b);

  Color idleColor{0.95f, 0.94f, 0.90f, 0.45f};  ///< With nothing in aim.
  Color targetColor{1.0f, 0.82f, 0.48f, 1.0f};  ///< With a target in aim.
  float idleSize = 8;                           ///< Dot diameter (canvas units). [Limit: > 0]
  float targetSize = 12;                        ///< Dot diameter (canvas units). [Limit: > 0]

  /// Whether one of the probes has a target now (as last drawn).
  bool onTarget() const { return onTarget_; }

  void start() override;
  void lateUpdate() override;

 private:
  UIController* ui_ = nullptr;  ///< Found above this object at start.
  Image* image_ = nullptr;
  RectLayout* layout_ = nullptr;
  bool onTarget_ = false;
};

}  // namespace nl
