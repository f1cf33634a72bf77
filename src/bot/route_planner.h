#pragma once
// Routes for the player's own body: a route map made with the player's
// capsule (its radius, height and step), every door a volume of its own, and
// the locked doors shut until their lock is opened. The bot plans with it,
// and the level tests prove with it that nothing a task needs is walled off.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/nav/route_map.h"

namespace nl {

class DoorContrScript;
class Navigation;
class Scene;

/// Route-map settings for a capsule of this radius, height and step (m).
NavBuildSettings capsuleRouteSettings(float radius, float height, float step);

class RoutePlanner {
 public:
  struct Door {
    Ref<DoorContrScript> door;
    Vec3 position{0};  ///< Middle of the doorway on the floor.
    Vec3 forward{0};   ///< The door's +z: the side its lock faces.
    int volume = -1;   ///< Its volume in the route map.
  };

  /// Builds for the player of `scene` (the object tagged "Player" with its
  /// character capsule). Returns the error, empty on success.
  [[nodiscard]] std::string build(Scene& scene, const Navigation& navigation);
  bool ready() const { return map_.hasMesh(); }
  const RouteMap& map() const { return map_; }
  const std::vector<Door>& doors() const { return doors_; }

  /// Shuts the doors that are locked now and opens the ones that are not.
  void refreshLocks();
  /// Plans as if door `index` (of doors()) stood open or shut, until the next refreshLocks.
  void suppose(std::size_t index, bool locked);
  bool locked(std::size_t index) const;
  /// Path on the player's ground; nothing when an end is off it.
  std::optional<RoutePath> path(const Vec3& from, const Vec3& to, float snap = 1.5f) const;
  bool reachable(const Vec3& from, const Vec3& to, float snap = 1.5f) const;
  /// The ground point a standing player's centre at `center` is over.
  std::optional<Vec3> ground(const Vec3& point, float reach = 1.5f) const;

 private:
  RouteMap map_;
  std::vector<Door> doors_;
};

/// Distance on the ground from `p` to the segment from `a` to `b`.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b);
/// Closest the path comes to `p` on the ground.
float closestApproach(const RoutePath& path, const Vec3& p);
/// The point `along` m down the way (its end beyond that). `way` is not empty.
Vec3 alongWay(const std::vector<Vec3>& way, float along);

}  // namespace nl
