#pragma once
// A short red vignette over the view when the enemy starts a chase: it
// comes up in a quarter of a second, holds a moment and fades out, so the
// player learns of the chase without the screen staying red. It starts on
// the player's chased flag going from off to on, counted in game time, so a
// pause holds it where it is.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class FirstPersonController;

class ChaseVignette : public Component {
 public:
  static constexpr std::string_view kTypeName = "ChaseVignette";
  static void describe(TypeBuilder<ChaseVignette>& b);

  Color color{0.55f, 0.02f, 0.02f, 1};  ///< Colour of the edges (sRGB).
  float peak = 0.7f;                    ///< Strength at its height. [Limit: 0..1]
  float fadeIn = 0.25f;                 ///< (s) [Limit: 0..5]
  float hold = 0.35f;                   ///< (s) [Limit: 0..5]
  float fadeOut = 0.9f;                 ///< (s) [Limit: 0..5]

  /// The strength drawn this frame. [0, peak]
  float strength() const { return strength_; }
  /// The strength `t` seconds after a chase began (0 before and after).
  float strengthAt(double t) const;

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void apply() const;

  FirstPersonController* player_ = nullptr;
  bool wasChased_ = false;
  bool running_ = false;
  double startedAt_ = 0;
  float strength_ = 0;
};

}  // namespace nl
