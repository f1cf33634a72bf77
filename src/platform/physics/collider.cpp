/*
 * Connects collision shapes to the physics world and describes them in plain numbers. Enabling a
 * collider registers it and disabling removes it, while refresh has the world register it afresh,
 * which reads shapeDesc again. The sizes handed over are unscaled and never negative, because the
 * world applies the object's scale itself.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace nl {

PhysicsWorld* Collider::world() const {
  return services().physics;
}

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* rb = gameObject().getComponent<Rigidbody>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Collider::refresh() {
  if (PhysicsWorld* w = world(); w && entry_) w->refreshCollider(*this);
}

void Collider::onEnable() {
  if (PhysicsWorld* w = world()) w->addCollider(*this);
}

void Collider::onDisable() {
  if (PhysicsWorld* w = world()) w->removeCollider(*this);
}

ShapeDesc BoxCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  d.halfExtents = glm::abs(size) * 0.5f;
  return d;
}

ShapeDesc SphereCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  d.radius = std::abs(radius);
  return d;
}

ShapeDesc CapsuleCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.radius = std::abs(radius);
  // The height includes both round ends, so it cannot be less than twice the radius: radius 0.5
  // with height 0.6 gives 1.0, a sphere.
  d.height = std::max(height, 2 * d.radius);
  d.axis = direction < 0 || direction > 2 ? 1 : direction;
  return d;
}

void MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
  const auto bad = [&]() -> std::string {
    if (indices.size() % 3 != 0)
      return fmt::format("{} indices is not a whole number of triangles", indices.size());
    for (std::uint32_t i : indices)
      if (i >= vertices.size())
        return fmt::format("index {} is past the {} vertices", i, vertices.size());
    // One NaN or infinite coordinate makes the sum non-finite, so a single test covers all three.
    for (const Vec3& v : vertices)
      if (!std::isfinite(v.x + v.y + v.z)) return "a vertex is not a finite number";
    return {};
  }();
  if (!bad.empty()) {
    log::error("object '{}': mesh collider triangles rejected: {}", gameObject().name(), bad);
    vertices.clear();
    indices.clear();
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // A registered shape points into the arrays just replaced, so it has to be rebuilt at once.
  refresh();
}

ShapeDesc MeshCollider::shapeDesc() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Mesh;
  d.vertices = &vertices_;
  d.indices = &indices_;
  return d;
}

}  // namespace nl
