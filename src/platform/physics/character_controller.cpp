#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace nl {

using detail::SweepHit;

Vec3 CharacterController::worldCenter() const {
  return transform().position() + transform().rotation() * center;
}

float CharacterController::halfHeight() const {
  return std::max(height, 2 * radius) * 0.5f;
}

ShapeDesc CharacterController::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.radius = radius;
  d.height = std::max(height, 2 * radius);
  d.axis = 1;
  return d;
}

namespace {

constexpr int kMaxSlides = 4;
const Vec3 kUp(0, 1, 0);

struct Touch {
  Collider* collider;
  Vec3 point, normal;
  float moved;
};

}  // namespace

// Three passes, as character controllers usually do it: lift by the step
// height, slide sideways at that height, then drop back down onto whatever is
// below. A step no higher than stepOffset is thus climbed, anything higher
// stops the side pass; ramps up to slopeLimit are walked.
CollisionFlags CharacterController::move(const Vec3& displacement) {
  PhysicsWorld* w = services().physics;
  detail::ColliderEntry* e = entry();
  if (!w || !e || !e->object || !std::isfinite(displacement.x + displacement.y + displacement.z)) {
    if (!w || !e) transform().translate(displacement);
    return flags_ = {};
  }
  if (w->stepping()) {
    log::error("physics: moving a character capsule during the physics step is refused");
    return flags_;
  }
  const float total = glm::length(displacement);
  if (total < minMoveDistance) return flags_;

  PhysicsWorld::Impl& impl = w->impl();
  const auto& shape = static_cast<const btConvexShape&>(*e->shape);
  const detail::Proxy& self = e->proxy;
  const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  const float skin = std::max(skinWidth, 1e-4f);
  const Vec3 start = worldCenter();
  Vec3 c = start + impl.depenetrate(*e->object, self, start);
  const float footStart = c.y - halfHeight();
  std::uint8_t flags = CollisionFlags::kNone;
  std::vector<Touch> touches;
  float moved = 0;

  auto sweep = [&](const Vec3& motion) -> SweepHit {
    return impl.sweepCapsule(shape, c, c + motion, self);
  };
  // Moves along `motion` up to the first hit, keeping the skin gap; returns
  // the hit (no proxy when none). The sweep reaches one skin further, so a
  // surface the capsule rests against counts as touched.
  auto advance = [&](const Vec3& motion) -> SweepHit {
    const float len = glm::length(motion);
    if (len <= 0) return {};
    const Vec3 dir = motion / len;
    SweepHit h = sweep(dir * (len + skin));
    const float travel = h.proxy ? std::clamp(h.fraction * (len + skin) - skin, 0.0f, len) : len;
    c += dir * travel;
    moved += travel;
    if (h.proxy && h.collider) touches.push_back({h.collider, h.point, h.normal, moved});
    return h;
  };

  const Vec3 horizontal(displacement.x, 0, displacement.z);
  const bool sideways = glm::length(horizontal) > 1e-6f;
  const float rise = std::max(displacement.y, 0.0f);
  const float lift = sideways ? std::max(stepOffset, 0.0f) : 0.0f;

  // Up: the step lift plus any upward part of the move.
  float lifted = 0;
  if (lift + rise > 0) {
    const float before = c.y;
    const SweepHit h = advance(kUp * (lift + rise));
    lifted = c.y - before;
    if (h.proxy && rise > 0) flags |= CollisionFlags::kAbove;
    if (h.proxy && h.collider && rise <= 0)
      touches.pop_back();  // a ceiling met by the lift is no touch
  }
  const float stepUsed = std::min(lifted, lift);

  // Sideways: slide along what is met. Walls (too steep, or higher than a
  // step) are flattened to vertical planes so the capsule never climbs them.
  Vec3 remaining = horizontal;
  for (int i = 0; i < kMaxSlides && glm::length(remaining) > 1e-6f; ++i) {
    const Vec3 before = c;
    const SweepHit h = advance(remaining);
    if (!h.proxy) break;
    remaining -= c - before;
    Vec3 n = h.normal;
    const bool walkable = n.y >= cosLimit && h.point.y <= footStart + lift + skin;
    if (!walkable) {
      flags |= n.y < -0.5f ? CollisionFlags::kAbove : CollisionFlags::kSides;
      const Vec3 flat(n.x, 0, n.z);
      if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
    }
    remaining -= n * glm::dot(remaining, n);
    if (!walkable) remaining.y = 0;
  }

  // Down: undo the lift and make the downward part of the move; steep ground
  // is slid down, walkable ground stops the capsule. The rounded bottom meets
  // a step's edge at a steep angle, so a steep hit counts as ground when the
  // surface just beyond the edge is walkable and no higher than a step.
  const LayerMask solid{w->settings().collides[static_cast<size_t>(std::clamp(self.layer, 0, 31))]};
  auto walkableBeyond = [&](const SweepHit& h) {
    const Vec3 flat(h.normal.x, 0, h.normal.z);
    if (glm::length(flat) < 1e-4f || h.point.y > footStart + stepOffset + skin) return false;
    const Vec3 probe = h.point - glm::normalize(flat) * 0.02f + kUp * 0.05f;
    auto below = w->raycast(probe, -kUp, 0.1f, solid, TriggerMode::Ignore);
    return below && below->normal.y >= cosLimit;
  };
  remaining = -kUp * (stepUsed + std::max(-displacement.y, 0.0f));
  for (int i = 0; i < kMaxSlides && glm::length(remaining) > 1e-6f; ++i) {
    const Vec3 before = c;
    const SweepHit h = advance(remaining);
    if (!h.proxy) break;
    remaining -= c - before;
    if (h.normal.y >= cosLimit || (h.normal.y > 0 && walkableBeyond(h))) {
      flags |= CollisionFlags::kBelow;
      break;
    }
    flags |= h.normal.y < -0.5f ? CollisionFlags::kAbove : CollisionFlags::kSides;
    remaining -= h.normal * glm::dot(remaining, h.normal);
  }

  transform().setPosition(c - transform().rotation() * center);
  impl.placeCollider(*e);
  const float dt = services().time ? services().time->deltaTime() : 0.0f;
  velocity_ = dt > 0 ? (c - start) / dt : Vec3(0);
  flags_.bits = flags;

  // One call per touched collider, after the move, so a call that pushes a
  // body or moves things cannot disturb the sweeps.
  std::vector<Collider*> seen;
  std::vector<ControllerHit> hits;
  const Vec3 dir = total > 0 ? displacement / total : Vec3(0);
  for (const Touch& t : touches) {
    if (std::find(seen.begin(), seen.end(), t.collider) != seen.end()) continue;
    seen.push_back(t.collider);
    hits.push_back(
        {this, t.collider, t.collider->attachedRigidbody(), t.point, t.normal, dir, t.moved});
  }
  GameObject& o = gameObject();
  std::vector<Component*> targets;
  for (auto& comp : o.components()) targets.push_back(comp.get());
  for (const ControllerHit& h : hits)
    for (Component* comp : targets)
      if (comp->isActiveAndEnabled()) comp->onControllerColliderHit(h);
  return flags_;
}

}  // namespace nl
