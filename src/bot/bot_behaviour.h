#pragma once
// What every behaviour of the player bot sees, and the shape of a behaviour:
// entered when the bot picks it, ticked once a frame while it stays picked,
// left when the bot picks another (the change happens between ticks).

#include <string_view>

namespace nl {

class BotPad;
class BotSenses;
class BotSteering;
class BotTasks;
class EnemyModel;
class RoutePlanner;
class Scene;
struct BotStats;

struct BotContext {
  Scene& scene;
  BotSenses& senses;
  BotPad& pad;
  RoutePlanner& routes;
  BotSteering& steer;
  BotTasks& tasks;
  BotStats& stats;
  const EnemyModel& model;  ///< Where the enemy likely is and goes.
  float dt = 0;             ///< Real length of the last frame (s).
};

/// Counts for the run's summary line.
struct BotStats {
  int chased = 0;   ///< Chases that began.
  int hid = 0;      ///< Times the bot hid in a bed.
  int stunned = 0;  ///< Times the enemy was seen dizzy after a throw.
  int throws = 0;
};

class BotBehaviour {
 public:
  virtual ~BotBehaviour() = default;
  virtual std::string_view name() const = 0;
  virtual void enter(BotContext&) {}
  virtual void exit(BotContext&) {}
  /// One frame of the behaviour.
  virtual void tick(BotContext& c) = 0;
};

}  // namespace nl
