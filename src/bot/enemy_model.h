#pragma once
// What the bot makes of the enemy's patrol, as a player who has watched it a
// while does: where it was last noticed and how it moved, which of the
// house's patrol points it walks to (the way it heads tells), and from that
// where it is likely to be over the next seconds. It walks at 2 m/s to a
// patrol point, stands there a moment and sets off for another; what it was
// never seen doing is not guessed.
//
//   model.attach(scene);                  // once: the house's patrol points
//   every frame, after the senses: model.update(c);
//   model.expected(1.5f)                  // where it will be 1.5 s from now

#include <vector>

#include "platform/core/math.h"

namespace nl {

class Scene;
struct BotContext;

class EnemyModel {
 public:
  static constexpr float kWalk = 2.0f;  ///< Its patrol pace (m/s).

  /// Reads the patrol points of the house's enemy (level data).
  void attach(Scene& scene);
  /// Once a frame, after the senses.
  void update(BotContext& c);

  bool known() const { return known_; }
  /// Walking (not standing at a patrol point, not chasing).
  bool walking() const { return walking_; }
  /// Seconds since it was last noticed.
  float age(float now) const { return now - noticedAt_; }
  /// Where it will likely be `ahead` s from now (its centre, as noticed).
  Vec3 expected(float now, float ahead) const;
  /// The patrol point it walks to, or -1 when that is not known.
  int target() const { return target_; }
  const std::vector<Vec3>& patrol() const { return patrol_; }

 private:
  void guessTarget(BotContext& c);

  std::vector<Vec3> patrol_;
  bool known_ = false;
  Vec3 at_{0};               ///< Where it was last noticed.
  float noticedAt_ = -1e9f;  ///< When.
  Vec3 sampleAt_{0};         ///< A notice some time back, for its pace.
  float sampledAt_ = -1e9f;
  Vec3 velocity_{0};
  bool walking_ = false;
  int target_ = -1;
  float guessedAt_ = -1e9f;
  std::vector<Vec3> way_;  ///< Its way from `wayFrom_` to the target.
  Vec3 wayFrom_{0};
  float wayAt_ = 0;  ///< When it stood at `wayFrom_`.
};

}  // namespace nl
