#pragma once
// Steering with the sticks: turning the view with the right stick towards a
// heading or a point (closed loop on what the view shows), walking with the
// left stick in any direction of the body's frame, and following a planned
// route to a point, opening doors that stand shut across it.

#include <optional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/nav/route_map.h"

namespace nl {

class DoorContrScript;
struct BotContext;

class BotSteering {
 public:
  enum class Progress { Moving, Arrived, NoRoute };

  /// Turns the view towards a heading and a pitch (degrees).
  void turnTo(BotContext& c, float yaw, float pitch);
  /// Turns the view to look at a world point.
  void lookAt(BotContext& c, const Vec3& point);
  /// Within this many degrees of the point's heading and pitch.
  bool lookingAt(BotContext& c, const Vec3& point, float tolerance) const;
  /// Left stick towards a world direction on the ground (body frame).
  void walk(BotContext& c, const Vec3& direction, float speed = 1);
  void stop(BotContext& c);
  /// Lets go of the look stick.
  void holdView(BotContext& c);
  /// Follows the route to `target`, planning again as needed. `arrive` is
  /// the distance on the ground counted as there. Opens shut doors on the
  /// way. With `run`, the run button is held where the way runs straight on.
  Progress goTo(BotContext& c, const Vec3& target, float arrive, bool run = false);
  /// Forgets the route (the next goTo plans afresh).
  void reset();
  /// The route being followed, from the next corner on.
  const std::vector<Vec3>& route() const { return route_; }
  std::size_t corner() const { return corner_; }
  /// True while a door is being opened.
  bool openingDoor() const { return door_.get() != nullptr; }

 private:
  bool plan(BotContext& c, const Vec3& target);
  DoorContrScript* doorAcross(BotContext& c) const;
  void openDoor(BotContext& c);
  bool stuck(BotContext& c, bool moving);

  float yawPending_ = 0;  ///< Turn the last look command will make (degrees).
  float pitchPending_ = 0;
  std::vector<Vec3> route_;
  std::size_t corner_ = 0;
  Vec3 target_{1e9f};
  float plannedAt_ = -1e9f;
  // Stuck watch: where the bot stood when the watch began.
  Vec3 watchFrom_{0};
  float watchAt_ = 0;
  int unstick_ = 0;
  float sidestepUntil_ = -1;
  float sidestepDir_ = 1;
  // The door being opened.
  Ref<DoorContrScript> door_;
  float doorSince_ = 0;
  float doorOpenedAt_ = -1;
  Ref<DoorContrScript> skipDoor_;
  float skipUntil_ = -1;
};

}  // namespace nl
