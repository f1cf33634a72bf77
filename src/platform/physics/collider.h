#pragma once
// Base of every collision shape on a scene object. A collider registers with
// the physics world while it is enabled on a shown object; hiding or
// destroying it ends its trigger overlaps (exit calls on both sides).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace nl {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderEntry;
}

/// What the world builds for a collider, in the object's unscaled local space.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 halfExtents{0.5f};                               ///< Box half size (m).
  float radius = 0.5f;                                  ///< Sphere and capsule radius (m).
  float height = 2.0f;                                  ///< Capsule height tip to tip (m).
  int axis = 1;                                         ///< Capsule axis: 0 = X, 1 = Y, 2 = Z.
  const std::vector<Vec3>* vertices = nullptr;          ///< Mesh vertices (local m).
  const std::vector<std::uint32_t>* indices = nullptr;  ///< Mesh triangles, 3 per face.
};

class Collider : public Component {
 public:
  bool isTrigger = false;  ///< Reports overlaps instead of blocking.
  Vec3 center{0};          ///< Shape centre in the object's local space (m).

  /// The rigid body this collider moves with (on the same object), or null.
  Rigidbody* attachedRigidbody() const;
  /// The shape to build. [Engine side]
  virtual ShapeDesc shapeDesc() const = 0;
  /// Re-reads isTrigger, center and the shape after a change during play.
  void refresh();

  void onEnable() override;
  void onDisable() override;

  // Engine side: the world's record of this collider while registered.
  detail::ColliderEntry* entry() const { return entry_; }
  void setEntry(detail::ColliderEntry* e) { entry_ = e; }

 protected:
  template <class T>
  static void describeBase(TypeBuilder<T>& b) {
    b.field("isTrigger", &T::isTrigger).field("center", &T::center);
  }
  PhysicsWorld* world() const;

 private:
  detail::ColliderEntry* entry_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider";
  static void describe(TypeBuilder<BoxCollider>& b) {
    describeBase(b);
    b.field("size", &BoxCollider::size).range(0, 1e4);
  }
  Vec3 size{1};  ///< Full size along the local axes (m). [Limit: each > 0]
  ShapeDesc shapeDesc() const override;
};

class SphereCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "SphereCollider";
  static void describe(TypeBuilder<SphereCollider>& b) {
    describeBase(b);
    b.field("radius", &SphereCollider::radius).range(0, 1e4);
  }
  float radius = 0.5f;  ///< (m). [Limit: > 0]
  ShapeDesc shapeDesc() const override;
};

class CapsuleCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "CapsuleCollider";
  static void describe(TypeBuilder<CapsuleCollider>& b) {
    describeBase(b);
    b.field("radius", &CapsuleCollider::radius)
        .range(0, 1e4)
        .field("height", &CapsuleCollider::height)
        .range(0, 1e4)
        .field("direction", &CapsuleCollider::direction)
        .range(0, 2);
  }
  float radius = 0.5f;  ///< (m). [Limit: > 0]
  float height = 2.0f;  ///< Tip to tip (m); raised to 2 × radius when smaller.
  int direction = 1;    ///< Axis: 0 = X, 1 = Y, 2 = Z. [Limit: 0..2]
  ShapeDesc shapeDesc() const override;
};

/// A static triangle mesh (built house geometry). On an object with a
/// non-kinematic rigid body it is left out of the simulation, with a log line.
class MeshCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "MeshCollider";
  static void describe(TypeBuilder<MeshCollider>& b) { describeBase(b); }

  /// Replaces the triangles (local space); 3 indices per triangle, each < vertex count.
  /// Bad input is logged and leaves the mesh empty.
  void setTriangles(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  ShapeDesc shapeDesc() const override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace nl
