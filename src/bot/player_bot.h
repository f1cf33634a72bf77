#pragma once
// The player bot: plays a level through the player's own controls only. It
// holds a gamepad (BotPad) on the input service, knows the house (its own
// route map, the task objects by their names) and notices the enemy only as
// a player would (BotSenses). Each frame it senses, picks one behaviour
// (the change takes effect between frames: leave the old, enter the new) and
// lets it work the sticks and buttons. It never moves an object itself.
//
//   PlayerBot bot(scene, input);
//   if (std::string err = bot.start(navigation); !err.empty()) fail(err);
//   every frame, before the game's own: bot.tick(frameTime);

#include <memory>
#include <string>
#include <string_view>

#include "bot/bot_behaviour.h"
#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/bot_steering.h"
#include "bot/bot_tasks.h"
#include "bot/enemy_model.h"
#include "bot/route_planner.h"
#include "bot/safety_behaviours.h"
#include "bot/task_behaviours.h"

namespace nl {

class FirstPersonController;
class Input;
class Navigation;
class Scene;

class PlayerBot {
 public:
  PlayerBot(Scene& scene, Input& input);
  ~PlayerBot();
  PlayerBot(const PlayerBot&) = delete;
  PlayerBot& operator=(const PlayerBot&) = delete;

  /// Finds the player and plans the house. Returns the problem, empty when
  /// the bot can play.
  [[nodiscard]] std::string start(const Navigation& navigation);
  /// One frame: `dt` is the real length of the last frame (s).
  void tick(float dt);
  /// Lets go of every control.
  void releaseControls();

  const BotStats& stats() const { return stats_; }
  std::string_view behaviour() const;
  const RoutePlanner& routes() const { return routes_; }
  const BotSenses& senses() const { return senses_; }
  const EnemyModel& model() const { return model_; }
  FirstPersonController* player() const { return player_; }

 private:
  BotBehaviour* choose(BotContext& c);
  BotBehaviour* forGoal(BotContext& c);
  void countStun();

  Scene& scene_;
  FirstPersonController* player_ = nullptr;
  BotPad pad_;
  BotSenses senses_;
  RoutePlanner routes_;
  BotSteering steer_;
  BotTasks tasks_;
  BotStats stats_;
  EnemyModel model_;

  CollectItem collect_;
  UnlockLock unlock_;
  UseZone useZone_;
  PickUpThrowable pickUp_;
  FleeEnemy flee_;
  HideInBed hide_;
  WaitOutOfSight wait_;
  ThrowAtEnemy throw_;
  EatFood eat_;
  BotBehaviour* current_ = nullptr;

  BotGoal goal_;
  float goalAt_ = -1e9f;
  bool wasChased_ = false;
  float chasedAt_ = -1e9f;  ///< When the chase music began.
  bool enemyDizzy_ = false;
  float dizzySeenAt_ = -1e9f;
  float startedAt_ = -1e9f;
  float hideCooldownUntil_ = -1;
  float waitCooldownUntil_ = -1;
  float waitCheckedAt_ = -1e9f;
  bool waitWanted_ = false;
  float lastThrowAt_ = -1e9f;
  float bedCheckedAt_ = -1e9f;
  BotGoal throwable_;
  float throwableAt_ = -1e9f;
  Ref<GameObject> givenUp_;  ///< A throwable that would not come to hand.
  bool bedNear_ = false;     ///< A bed to run to from a chase.
  float bedAtHandCheckedAt_ = -1e9f;
  bool bedAtHand_ = false;  ///< A bed to wait in while the enemy passes.
};

}  // namespace nl
