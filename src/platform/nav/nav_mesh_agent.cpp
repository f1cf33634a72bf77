/*
 * The agent's side of crowd steering: it joins and leaves Navigation as it is enabled and
 * disabled, and passes destinations to the Detour crowd. crowdIndex_ ties the two together; while
 * it is negative, a destination is stored and onPlaced sends it later. The query methods read the
 * live crowd agent and fall back to stored values or the transform when there is none.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/nav/nav_impl.h"

namespace nl {

Navigation* NavMeshAgent::navigation() const {
  return services().navigation;
}

void NavMeshAgent::onEnable() {
  if (Navigation* n = navigation()) n->addAgent(*this);
}

void NavMeshAgent::onDisable() {
  if (Navigation* n = navigation()) n->removeAgent(*this);
  written_ = false;
  overrideVelocity_ = false;
}

void NavMeshAgent::onPlaced() {
  written_ = false;
  // The flag is cleared first because setDestination sets it again if the agent still has no crowd
  // index.
  if (requestPending_) {
    requestPending_ = false;
    setDestination(requested_);
  }
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  Navigation* n = navigation();
  // One NaN or infinite component makes the sum non-finite, so a single test covers all three.
  if (!std::isfinite(target.x + target.y + target.z)) {
    log::warn("navigation: agent '{}' was given a destination that is not a number",
              gameObject().name());
    return false;
  }
  if (!n || crowdIndex_ < 0) {
    // Kept until the agent is on a mesh, so a destination set in the same
    // frame as the build still counts.
    requested_ = target;
    // False here means "not planned yet", not "dropped". A later call replaces the stored target.
    requestPending_ = true;
    return false;
  }
  Navigation::Impl& w = n->impl();
  dtPolyRef ref = 0;
  Vec3 onMesh;
  // Searches a box reaching 2 to each side and 4 up and down. On failure the earlier destination
  // stays in force.
  if (!w.nearest(target, Vec3(2, 4, 2), *w.crowd->getFilter(0), ref, onMesh)) return false;
  if (!w.crowd->requestMoveTarget(crowdIndex_, ref, &onMesh.x)) return false;
  hasDestination_ = true;
  destination_ = onMesh;
  return true;
}

Vec3 NavMeshAgent::destination() const {
  if (!hasDestination_) return transform().position();
  // Once the crowd's target is valid its own point is reported; until then, the one setDestination
  // stored.
  if (const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
      ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID)
    return fromDt(ag->targetPos);
  return destination_;
}

void NavMeshAgent::resetPath() {
  hasDestination_ = false;
  requestPending_ = false;
  if (Navigation* n = navigation(); n && crowdIndex_ >= 0)
    n->impl().crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(const Vec3& position) {
  Navigation* n = navigation();
  // Done while the old crowd index still holds. The transform must move before the agent is added
  // again, because placement starts from it. Without a navigation service the transform has still
  // moved, though the result is false.
  resetPath();
  transform().setPosition(position);
  if (!n) return false;
  n->removeAgent(*this);
  n->addAgent(*this);
  return crowdIndex_ >= 0;
}

Vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
  return ag ? fromDt(ag->vel) : Vec3(0);
}

void NavMeshAgent::setVelocity(const Vec3& v) {
  if (!std::isfinite(v.x + v.y + v.z)) return;
  velocityOverride_ = v;
  overrideVelocity_ = true;
}

Vec3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
  return ag ? fromDt(ag->dvel) : Vec3(0);
}

Vec3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
  return ag ? fromDt(ag->npos) : transform().position();
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
  // Off the mesh, a stored destination counts as pending.
  if (!ag) return requestPending_;
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
  return hasDestination_ && ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
         ag->corridor.getPathCount() > 0;
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = navigation() ? navigation()->impl().agentOf(*this) : nullptr;
  // 0 can also mean that the agent is not in the crowd, so it alone does not prove arrival.
  if (!ag || !hasDestination_) return 0;
  const Vec3 goal = destination();
  Vec3 at = fromDt(ag->npos);
  // Without a valid path or corners, the straight line is the estimate.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
    return glm::distance(at, goal);
  // Along the corners the crowd steers by; past the last one known, straight on.
  float d = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    // Corners are packed as three floats each.
    const Vec3 c = fromDt(&ag->cornerVerts[i * 3]);
    d += glm::distance(at, c);
    at = c;
  }
  // An end flag means the last corner is the end of the path, so nothing is added. Otherwise, on a
  // straight line with corners at 3 and 7 and the goal at 12, the sum is 3 + 4 + 5 = 12.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::distance(at, goal);
  return d;
}

}  // namespace nl
