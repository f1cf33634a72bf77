#pragma once
// A debug view for measuring how well an object (the enemy) reads against
// the house around it: a camera of its own, set at a chosen distance from
// the object along the longest clear line it can find, looking at it, with
// the game's time stopped so the picture holds still. The look benchmark
// uses it (--look-at); play never does.

#include <string>

#include "platform/core/math.h"

namespace nl {

class GameObject;
class PhysicsWorld;
class Scene;
class Time;

class LookCheck {
 public:
  LookCheck(std::string tag, float distance) : tag_(std::move(tag)), distance_(distance) {}

  /// Each frame before drawing: looks for a view of the tagged object that
  /// reaches the distance (letting it walk on for a while if none does yet),
  /// then stops game time and places the camera; later frames keep it there.
  void update(Scene& scene, const PhysicsWorld& physics, Time& time);

  /// The object looked at, once the view is placed (null before).
  GameObject* target() const { return placed_ ? target_ : nullptr; }
  /// Where the camera stands and how far it is from the object (m).
  std::string summary() const;

 private:
  std::string tag_;
  float distance_;
  GameObject* target_ = nullptr;
  bool placed_ = false;
  int tries_ = 0;
  float longest_ = 0;  ///< Longest view seen while waiting (m).
  const Scene* scene_ = nullptr;
  Vec3 eye_{0};
  float reached_ = 0;   ///< Camera to object (m).
  float backdrop_ = 0;  ///< Object to the first surface behind it, seen from the camera (m).
};

}  // namespace nl
