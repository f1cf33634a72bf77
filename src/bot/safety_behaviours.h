#pragma once
// The behaviours that keep the player out of the enemy's hands: run away
// while chased, hide in the nearest bed and leave it once the enemy has
// gone, wait while the patrol passes near the route, throw what is carried
// at a chasing enemy, eat when stamina runs low.

#include <vector>

#include "bot/bot_behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nl {

class GameObject;

/// Runs, holding the run button, to the reachable place that puts the most
/// way between the player and where the enemy was last noticed.
class FleeEnemy : public BotBehaviour {
 public:
  std::string_view name() const override { return "flee"; }
  void enter(BotContext& c) override;
  void tick(BotContext& c) override;
  /// Seconds until the chase ends (it lasts a fixed while after the sighting).
  void setWindowLeft(float seconds) { windowLeft_ = seconds; }

 private:
  float windowLeft_ = 1e9f;
  Vec3 refuge_{0};
  bool hasRefuge_ = false;
  float choseAt_ = -1e9f;
  Vec3 movedFrom_{0};
  float movedAt_ = 0;
  std::vector<Vec3> failed_;  ///< Refuges that could not be reached in this flight.
};

/// Goes to the nearest bed, hides, and leaves once the chase is over and the
/// enemy has not been noticed for a while.
class HideInBed : public BotBehaviour {
 public:
  std::string_view name() const override { return "hide"; }
  /// The bed the player's ground reaches by the shortest way within
  /// `maxLength` (m), or null.
  /// A bed whose way passes close to where the enemy was just noticed is none.
  /// `stand` is set to the floor point in its zone to walk to. With
  /// `standing`, the enemy is known to stand where it was noticed (a stun):
  /// no race with it. With `unseen`, a bed whose way runs through the line
  /// of where the enemy is likely to be meanwhile is none.
  static GameObject* nearestBed(BotContext& c, float maxLength, Vec3* stand = nullptr,
                                bool standing = false, bool unseen = false);
  /// The enemy is known to stand still for now (see nearestBed).
  void setEnemyStanding(bool standing) { standing_ = standing; }
  /// The way to the bed must keep out of the enemy's likely line (see nearestBed).
  void setUnseen(bool unseen) { unseen_ = unseen; }
  void enter(BotContext& c) override;
  void tick(BotContext& c) override;
  /// Left the bed (or gave up on it) since entering.
  bool finished() const { return finished_; }
  /// Was hidden since entering.
  bool hid() const { return wasHidden_; }

 private:
  Ref<GameObject> bed_;
  Vec3 stand_{0};
  bool standing_ = false;
  bool unseen_ = false;
  bool wasHidden_ = false;
  float hiddenAt_ = 0;
  Vec3 out_{0};               ///< Just out of the zone, to walk in again from.
  bool steppingOut_ = false;  ///< On the way there.
  bool steppedOut_ = false;   ///< Was there since entering.
  bool finished_ = false;
};

/// Keeps out of the enemy's line while it is near and not chasing: stands
/// still behind the wall that hides the player, or steps behind the nearest
/// one when the player stands in its line, until its footsteps fade; for at
/// most a while.
class WaitOutOfSight : public BotBehaviour {
 public:
  std::string_view name() const override { return "wait"; }
  void enter(BotContext& c) override;
  void tick(BotContext& c) override;
  /// The enemy, noticed lately, would see the player where it stands or on
  /// the next stretch of the route, or is heard near that stretch.
  static bool wanted(BotContext& c);
  /// The enemy, where the patrol model puts it `ahead` s from now or a
  /// second later, would have a clear line to a player's centre at `centre`.
  static bool exposedAt(BotContext& c, const Vec3& centre, float ahead);
  bool timedOut(float now) const { return now - since_ > kLongest; }
  float since(float now) const { return now - since_; }

 private:
  static constexpr float kLongest = 20.0f;
  float since_ = 0;
  float checkedAt_ = -1e9f;
  float coverAt_ = -1e9f;
  bool exposed_ = false;
  bool hasCover_ = false;
  Vec3 cover_{0};
};

/// Aims at a chasing enemy in view and throws the carried object with the
/// charge the distance needs.
class ThrowAtEnemy : public BotBehaviour {
 public:
  std::string_view name() const override { return "throw"; }
  void enter(BotContext&) override {
    charging_ = false;
    releasedAt_ = -1e9f;
  }
  /// Let go, and looked a moment after the throw.
  bool watched(float now) const { return now - releasedAt_ > 0.5f && releasedAt_ > -1e8f; }
  void exit(BotContext& c) override;
  void tick(BotContext& c) override;
  /// Meter value and pitch (degrees) that carry a throw from the hand to a
  /// point `distance` m away and `rise` m above the hand. False when no
  /// throw gets there.
  static bool aim(float distance, float rise, float& force, float& pitch);

 private:
  bool charging_ = false;
  float releasedAt_ = -1e9f;
  float force_ = 0;
  float pitch_ = 0;
};

/// Eats one food: presses eat while stamina is low and food is carried.
class EatFood : public BotBehaviour {
 public:
  std::string_view name() const override { return "eat"; }
  static bool wanted(BotContext& c);
  void tick(BotContext& c) override;
};

}  // namespace nl
