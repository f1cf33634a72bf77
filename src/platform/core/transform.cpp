/*
 * Stores each node's pose relative to its parent and derives world poses on demand. The setters
 * write a local field and call markDirty, which flags the whole subtree; localToWorld rebuilds a
 * flagged matrix on the next read, asking the parent for its own matrix first. World setters
 * convert their target into the parent's space and go through the local setters. rotation() and
 * lossyScale() bypass the cached matrix and multiply up the parent chain on each call.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nl {

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Walks down one path segment at a time, taking the first child whose name matches. An empty path
// returns this transform, and a trailing slash is ignored: "Arm/" leaves nothing to look for after
// "Arm".
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// Counts a transform as its own child, which lets setParent refuse self-parenting with the same
// test.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Only unlinks; the local pose and cached matrix stay as they were, so setParent calls markDirty
// once the new link is in place.
void Transform::detachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) {
    log::warn("cannot parent '{}' under its own descendant '{}'", owner_->name(),
              parent->gameObject().name());
    return;
  }
  // The world pose must be read while the old parent is still linked, since all three values
  // depend on it.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    if (parent_) {
      localPosition_ = parent_->inverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      const Vec3 ps = parent_->lossyScale();
      // A parent axis scaled to zero gives a local scale of 0 instead of a division by zero.
      // Otherwise world scale 3 under parent scale 2 becomes 1.5.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  markDirty();
  owner_->onParentChanged();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

Vec3 Transform::localEulerAngles() const {
  return eulerFromQuat(localRotation_);
}
void Transform::setLocalEulerAngles(const Vec3& d) {
  setLocalRotation(quatFromEuler(d));
}

const Mat4& Transform::localToWorld() const {
  if (worldDirty_) {
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    // Scale applies first, then rotation, then translation, then the parent's matrix.
    world_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocal() const {
  return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
  return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Transform::eulerAngles() const {
  return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(const Vec3& d) {
  setRotation(quatFromEuler(d));
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& up) {
  setRotation(lookRotation(worldPoint - position(), up));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return Vec3(localToWorld() * Vec4(local, 1));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocal() * Vec4(world, 1));
}

// Recurses even into children that are already dirty: stopping early would leave their versions
// unchanged although an ancestor moved again.
void Transform::markDirty() {
  worldDirty_ = true;
  ++version_;
  for (Transform* c : children_) c->markDirty();
}

}  // namespace nl
