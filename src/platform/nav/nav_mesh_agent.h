#pragma once
// A character steered over the navmesh by the crowd. Setting a destination
// plans a path; each frame the crowd moves the agent and the agent's
// transform follows (when updatePosition is on) and turns to face its motion
// (when updateRotation is on). It stops stoppingDistance short of the
// destination.

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class Navigation;

class NavMeshAgent : public Component {
 public:
  static constexpr std::string_view kTypeName = "NavMeshAgent";
  static void describe(TypeBuilder<NavMeshAgent>& b) {
    b.field("speed", &NavMeshAgent::speed_)
        .range(0, 1000)
        .field("angularSpeed", &NavMeshAgent::angularSpeed_)
        .range(0, 1e5)
        .field("acceleration", &NavMeshAgent::acceleration_)
        .range(0, 1e4)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance_)
        .range(0, 1e4)
        .field("radius", &NavMeshAgent::radius_)
        .range(0, 100)
        .field("height", &NavMeshAgent::height_)
        .range(0, 100)
        .field("baseOffset", &NavMeshAgent::baseOffset_)
        .field("avoidancePriority", &NavMeshAgent::avoidancePriority_)
        .range(0, 99)
        .field("updatePosition", &NavMeshAgent::updatePosition_)
        .field("updateRotation", &NavMeshAgent::updateRotation_)
        .field("areaMask", &NavMeshAgent::areaMask_);
  }
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Plans a path to the nearest mesh point of `target`. False when the agent
  /// is not on a mesh or no mesh point is near `target`.
  bool setDestination(const Vec3& target);
  /// The destination on the mesh, or the agent's position without one.
  Vec3 destination() const;
  void resetPath();
  /// Moves the agent onto the mesh point nearest `position`; drops its path.
  bool warp(const Vec3& position);
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  float speed() const { return speed_; }
  void setSpeed(float v) { speed_ = std::max(v, 0.0f); }  ///< (m/s). [Limit: >= 0]
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float v) { angularSpeed_ = std::max(v, 0.0f); }  ///< (deg/s).
  float acceleration() const { return acceleration_; }
  void setAcceleration(float v) { acceleration_ = std::max(v, 0.0f); }  ///< (m/s²).
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float v) { stoppingDistance_ = std::max(v, 0.0f); }  ///< (m).
  float radius() const { return radius_; }
  void setRadius(float v) { radius_ = std::clamp(v, 0.01f, 2.0f); }  ///< (m). [Limit: 0.01..2]
  float height() const { return height_; }
  void setHeight(float v) { height_ = std::max(v, 0.01f); }  ///< (m).
  float baseOffset() const { return baseOffset_; }
  void setBaseOffset(float v) { baseOffset_ = v; }  ///< Transform height above the mesh (m).
  int avoidancePriority() const { return avoidancePriority_; }
  /// [Limit: 0..99] Lower is more important.
  void setAvoidancePriority(int p) { avoidancePriority_ = std::clamp(p, 0, 99); }
  bool updatePosition() const { return updatePosition_; }
  void setUpdatePosition(bool on) { updatePosition_ = on; }
  bool updateRotation() const { return updateRotation_; }
  void setUpdateRotation(bool on) { updateRotation_ = on; }
  int areaMask() const { return areaMask_; }
  void setAreaMask(int m) { areaMask_ = m; }
  bool isStopped() const { return isStopped_; }
  void setIsStopped(bool on) { isStopped_ = on; }

  /// Current velocity (m/s).
  Vec3 velocity() const;
  /// Moves the agent with this velocity in the next update instead of its own steering.
  void setVelocity(const Vec3& v);
  /// Velocity the steering wants (m/s).
  Vec3 desiredVelocity() const;
  /// Distance left along the path (m); 0 without a path.
  float remainingDistance() const;
  bool pathPending() const;
  bool hasPath() const;
  /// Where the crowd has the agent (its transform may differ with updatePosition off).
  Vec3 nextPosition() const;

  void onEnable() override;
  void onDisable() override;

  // Engine side.
  int crowdIndex() const { return crowdIndex_; }
  void setCrowdIndex(int i) { crowdIndex_ = i; }
  /// The agent has just joined a crowd: a destination asked for earlier is planned now.
  void onPlaced();

 private:
  friend class Navigation;
  Navigation* navigation() const;

  float speed_ = 3.5f;
  float angularSpeed_ = 120;
  float acceleration_ = 8;
  float stoppingDistance_ = 0;
  float radius_ = 0.5f;
  float height_ = 2;
  float baseOffset_ = 0;
  int avoidancePriority_ = 50;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  int areaMask_ = -1;
  bool isStopped_ = false;

  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  Vec3 destination_{0};
  Vec3 requested_{0};  ///< Destination asked for before the agent was on a mesh.
  bool requestPending_ = false;
  bool overrideVelocity_ = false;
  Vec3 velocityOverride_{0};
  Vec3 lastWritten_{0};  ///< Position last written to the transform.
  bool written_ = false;
};

}  // namespace nl
