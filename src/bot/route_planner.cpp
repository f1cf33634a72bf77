/*
 * Turns the scene's geometry and doors into a route map for the player's capsule, then answers
 * path, reach and ground queries from that map. Building gives each door it takes in a volume, and
 * a door's lock state lives on as that volume's blocked flag. The path queries ask only the map,
 * so a change to a door's isUsable counts only after refreshLocks has run. The free functions at
 * the end are plain geometry and keep no state.
 */
#include "bot/route_planner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"
#include "player/door_contr_script.h"

namespace nl {

namespace {

// A doorway is one plan cell (1 m) deep in a wall; its volume reaches a
// little past either face so the ground under a shut leaf is its own.
constexpr Vec3 kDoorwayHalf{0.7f, 1.0f, 0.45f};

}  // namespace

NavBuildSettings capsuleRouteSettings(float radius, float height, float step) {
  NavBuildSettings s;
  // Fine cells: the capsule's radius is kept from the walls in whole cells,
  // and a doorway is only a metre wide.
  s.cellSize = 0.05f;
  s.cellHeight = 0.05f;
  s.agentRadius = radius;
  s.agentHeight = height;
  s.agentMaxClimb = step;
  s.regionMinSize = 6;
  s.regionMergeSize = 12;
  return s;
}

std::string RoutePlanner::build(Scene& scene, const Navigation& navigation) {
  doors_.clear();
  GameObject* player = scene.findWithTag("Player");
  const CharacterController* capsule =
      player ? player->getComponent<CharacterController>() : nullptr;
  if (!capsule) return "route planner: no player with a character capsule in the scene";
  std::vector<NavVolume> volumes;
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || o->destroyPending()) continue;
    DoorContrScript* d = o->getComponent<DoorContrScript>();
    if (!d) continue;
    if (volumes.size() >= static_cast<size_t>(RouteMap::kMaxVolumes)) break;
    const Transform& t = o->transform();
    const Vec3 fwd = t.forward();
    NavVolume v;
    // Raised by half the half-height: the volume runs from 0.5 m below the door's origin to 1.5 m
    // above it.
    v.center = t.position() + Vec3(0, kDoorwayHalf.y * 0.5f, 0);
    v.halfExtents = kDoorwayHalf;
    // Yaw is measured from +z towards +x: a door facing +z gets 0 degrees, one facing +x gets 90.
    v.yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
    Door door;
    door.door = d;
    door.position = t.position();
    door.forward = glm::normalize(Vec3(fwd.x, 0, fwd.z));
    // Taken before the push, so it is the index this volume is about to get in the list handed to
    // the map.
    door.volume = static_cast<int>(volumes.size());
    volumes.push_back(v);
    doors_.push_back(door);
  }
  const NavBuildSettings settings =
      capsuleRouteSettings(capsule->radius, capsule->height, capsule->stepOffset);
  std::string err = map_.build(navigation.collectGeometry(scene), settings, volumes);
  if (!err.empty()) return "route planner: " + err;
  // Has to follow the map's build, as it reads and sets flags on the new map's volumes.
  refreshLocks();
  return {};
}

void RoutePlanner::refreshLocks() {
  for (const Door& d : doors_) {
    const DoorContrScript* door = d.door.get();
    // A door gone from the scene leaves its doorway open.
    const bool locked = door && !door->isUsable;
    // Comparing with the map's own flag also undoes whatever suppose left behind, and leaves
    // volumes that already match alone.
    if (map_.blocked(d.volume) != locked) map_.setBlocked(d.volume, locked);
  }
}

void RoutePlanner::suppose(std::size_t index, bool locked) {
  if (index < doors_.size()) map_.setBlocked(doors_[index].volume, locked);
}

bool RoutePlanner::locked(std::size_t index) const {
  return index < doors_.size() && map_.blocked(doors_[index].volume);
}

std::optional<RoutePath> RoutePlanner::path(const Vec3& from, const Vec3& to, float snap) const {
  return map_.findPath(from, to, snap);
}

bool RoutePlanner::reachable(const Vec3& from, const Vec3& to, float snap) const {
  return map_.reachable(from, to, snap);
}

std::optional<Vec3> RoutePlanner::ground(const Vec3& point, float reach) const {
  return map_.nearest(point, reach);
}

// The clamp keeps the nearest point on the segment: for p (5, 4), a (0, 0), b (2, 0), t is 10 / 4,
// cut to 1, so the distance is taken to b and is 5. A segment of no length counts as the point a.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, a + ab * t);
}

// A path of fewer than two points has no segment and gives 1e9, which reads as far away.
float closestApproach(const RoutePath& path, const Vec3& p) {
  float best = 1e9f;
  const Vec2 q(p.x, p.z);
  for (std::size_t i = 1; i < path.points.size(); ++i) {
    const Vec3& a = path.points[i - 1];
    const Vec3& b = path.points[i];
    best = std::min(best, segmentDistance(q, Vec2(a.x, a.z), Vec2(b.x, b.z)));
  }
  return best;
}

// Uses up whole legs first: with legs of 3 m and 4 m, 5 m along leaves 2 m for the second leg, its
// midpoint.
Vec3 alongWay(const std::vector<Vec3>& way, float along) {
  for (std::size_t i = 1; i < way.size(); ++i) {
    const float len = glm::distance(way[i - 1], way[i]);
    if (along <= len) return glm::mix(way[i - 1], way[i], len > 1e-4f ? along / len : 1.0f);
    along -= len;
  }
  return way.back();
}

}  // namespace nl
