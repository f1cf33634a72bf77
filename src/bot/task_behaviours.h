#pragma once
// The behaviours that work the level's task: walk into a collectable's zone,
// open a lock from its side of the door, use a zone's button, walk into a
// zone (home). Each works on the goal it is given.

#include "bot/bot_behaviour.h"
#include "bot/bot_tasks.h"

namespace nl {

/// Walks into a collectable (key, loot, task item) until the HUD shows it taken.
class CollectItem : public BotBehaviour {
 public:
  std::string_view name() const override { return "collect"; }
  void setGoal(const BotGoal& g) { goal_ = g; }
  void tick(BotContext& c) override;

 private:
  BotGoal goal_;
};

/// Walks up to something loose, looks at it and picks it up (use) once the
/// pick button shows; gives up on it after a while.
class PickUpThrowable : public BotBehaviour {
 public:
  std::string_view name() const override { return "pick up"; }
  void setGoal(BotContext& c, const BotGoal& g);
  void tick(BotContext& c) override;
  bool gaveUp(float now) const { return now - since_ > kLongest; }

 private:
  static constexpr float kLongest = 8.0f;
  BotGoal goal_;
  float since_ = 0;
};

/// Stands before a lock, looks at it and presses use once the open-lock button shows.
class UnlockLock : public BotBehaviour {
 public:
  std::string_view name() const override { return "unlock"; }
  void setGoal(const BotGoal& g) { goal_ = g; }
  void tick(BotContext& c) override;

 private:
  BotGoal goal_;
};

/// Walks into a zone; where the zone offers a button, presses use when it shows.
class UseZone : public BotBehaviour {
 public:
  std::string_view name() const override { return "use zone"; }
  void setGoal(const BotGoal& g) { goal_ = g; }
  void enter(BotContext&) override { inside_ = 0; }
  void tick(BotContext& c) override;

 private:
  BotGoal goal_;
  float inside_ = 0;  ///< Time spent at the zone's middle without its button (s).
};

}  // namespace nl
