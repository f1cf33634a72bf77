#pragma once
// Brings a prop to life with up to three switchable effects: a spin about
// its own axes, a sway back and forth along its own forward axis, and a
// pulse of its scale between two sizes. The sway moves a fixed step per
// frame, so its reach depends on the frame rate: one phase of swayPeriod in
// the starting direction, then legs of two periods each way, swinging one
// period's travel to either side of the start.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class AnimationScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "AnimationScript";
  static void describe(TypeBuilder<AnimationScript>& b);

  bool effectsEnabled = false;  ///< Master switch. (scene)
  bool spinEnabled = false;     ///< Spin on. (scene)
  bool swayEnabled = false;     ///< Sway on. (scene)
  bool pulseEnabled = false;    ///< Scale pulse on. (scene)
  Vec3 spinAxis{0};             ///< Spin about own X, Y, Z before spinSpeed (deg/s). (scene)
  float spinSpeed = 0;          ///< Factor on spinAxis. (scene)
  float swayStep = 0;           ///< Move per frame along own forward (m); flips sign. (scene)
  bool swayForward = true;      ///< In the first half of a sway leg.
  float swayPeriod = 0;         ///< Length of a sway phase (s). (scene) [Limit: > 0]
  float swayTimer = 0;          ///< Time in the current sway phase (s).
  Vec3 pulseScaleA{1};          ///< One end of the pulse (local scale). (scene)
  Vec3 pulseScaleB{1};          ///< The other end (local scale). (scene)
  bool pulseTowardsB = true;    ///< Heading for pulseScaleB.
  float pulseSpeed = 0;   ///< Share of the remaining way per second (1/s). (scene) [Limit: >= 0]
  float pulsePeriod = 0;  ///< Length of a pulse phase (s). (scene) [Limit: > 0]
  float pulseTimer = 0;   ///< Time in the current pulse phase (s).

  void update() override;

 private:
  void spin(float dt);
  void sway(float dt);
  void pulse(float dt);
};

}  // namespace nl
