#pragma once
// A route map: a navmesh made for one walker's body (its radius, height and
// step), with marked volumes (doorways) that can be shut and opened again,
// and the path queries a walker plans with. The crowd's mesh (Navigation) is
// the enemy's; a route map is what a player-sized body can walk.
//
//   RouteMap map;
//   std::string err = map.build(navigation.collectGeometry(scene), settings, doors);
//   map.setBlocked(0, true);                  // the first door is locked
//   std::optional<RoutePath> r = map.findPath(from, to);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/navigation.h"

namespace nl {

/// An upright box laid over the walkable ground (a doorway, say). Ground
/// inside it is kept apart in its own polygons so it can be blocked.
struct NavVolume {
  Vec3 center{0};       ///< World centre (m).
  Vec3 halfExtents{0};  ///< Half size along the box's own axes (m). [Limit: each > 0]
  float yaw = 0;        ///< Turn about the world's up axis (degrees).
};

/// Corners of a path from start to end, both on the mesh.
struct RoutePath {
  std::vector<Vec3> points;
  bool complete = true;  ///< False: the end is cut off; the path ends as near as it gets.
  float length() const;
};

class RouteMap {
 public:
  /// Most volumes one map keeps apart.
  static constexpr int kMaxVolumes = 62;

  RouteMap();
  ~RouteMap();
  RouteMap(const RouteMap&) = delete;
  RouteMap& operator=(const RouteMap&) = delete;

  /// Builds the mesh; returns the error, empty on success (no mesh then).
  [[nodiscard]] std::string build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                  const std::vector<NavVolume>& volumes);
  bool hasMesh() const;
  const NavBuildSettings& settings() const { return settings_; }
  int volumeCount() const { return static_cast<int>(volumes_.size()); }

  /// Shuts (or opens) the ground of volume `index`; paths never cross it while shut.
  void setBlocked(int index, bool blocked);
  bool blocked(int index) const;

  /// Nearest mesh point within `maxDistance` (m) of `point`, on open ground.
  std::optional<Vec3> nearest(const Vec3& point, float maxDistance) const;
  /// Path between the mesh points nearest `from` and `to` (each within
  /// `snap` m). Nothing when either end is off the mesh.
  std::optional<RoutePath> findPath(const Vec3& from, const Vec3& to, float snap = 1.5f) const;
  /// A complete path joins the two points.
  bool reachable(const Vec3& from, const Vec3& to, float snap = 1.5f) const;

  struct Impl;

 private:
  NavBuildSettings settings_;
  std::vector<NavVolume> volumes_;
  std::vector<bool> blocked_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nl
