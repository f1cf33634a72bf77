#include "platform/app/look_check.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace nl {

namespace {

constexpr int kDirections = 32;
constexpr float kPi = 3.14159265358979f;
// Looked at a little above the root (the enemy's root is at its hips) from a
// standing player's eye height.
constexpr float kAimLift = 0.3f;
constexpr float kEyeLift = 0.7f;
constexpr float kFar = 40;
// The object's figure must be in clear view from a hand above table height
// to its head, and a little to each side, so a window (its sill is higher)
// or a door frame does not pass for a clear view.
constexpr float kHeights[] = {-0.1f, 0.3f, 1.3f};
constexpr float kSide = 0.3f;
// Frames the object may walk on while no view reaches the distance.
constexpr int kPatience = 600;

float clearance(const PhysicsWorld& physics, const Vec3& from, const Vec3& dir) {
  const auto hit = physics.raycast(from, dir, kFar, {}, TriggerMode::Ignore);
  return hit ? hit->distance : kFar;
}

// The object's root stands this high above its floor (the enemy's hips).
constexpr float kRootHeight = 0.9f;

bool standing(const PhysicsWorld& physics, const Vec3& eye) {
  // Cast from a little above the eye, so a stair ramp just over it (whose
  // underside a ray may not see) counts as in the way.
  constexpr float kHeadroom = 0.5f;
  const auto floor =
      physics.raycast(eye + Vec3(0, kHeadroom, 0), Vec3(0, -1, 0), 4, {}, TriggerMode::Ignore);
  return floor && std::abs(floor->distance - (kHeadroom + kEyeLift + kRootHeight)) < 0.25f;
}

}  // namespace

void LookCheck::update(Scene& scene, const PhysicsWorld& physics, Time& time) {
  if (scene_ != &scene) {
    scene_ = &scene;
    target_ = nullptr;
    placed_ = false;
    tries_ = 0;
    longest_ = 0;
  }
  if (placed_) return;
  target_ = scene.findWithTag(tag_);
  if (!target_) return;

  const Vec3 root = target_->transform().position();
  const Vec3 aim = root + Vec3(0, kAimLift, 0);
  // The direction with the longest clear view; among those that reach the
  // distance, the one with a surface closest behind the object, so it is
  // seen against a wall rather than a far room.
  float bestScore = -1;
  Vec3 bestDir(0, 0, 1);
  for (int i = 0; i < kDirections; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kDirections;
    const Vec3 dir(std::sin(a), 0, std::cos(a));
    const Vec3 side(dir.z, 0, -dir.x);
    float clear = clearance(physics, root + Vec3(0, kEyeLift, 0), dir);
    for (float h : kHeights)
      for (float s : {-kSide, kSide})
        clear = std::min(clear, clearance(physics, root + Vec3(0, h, 0) + side * s, dir));
    float reach = std::min(clear - 0.4f, distance_);
    // Only where a player could stand: floor under the eye at the object's
    // own floor level (not a flight of stairs, not a drop).
    // Surfaces seen from one side only (a stair ramp from below) must not
    // hide the object either: the lines are also cast back from the camera.
    auto seen = [&](float r) {
      const Vec3 eye = root + dir * r + Vec3(0, kEyeLift, 0);
      if (!standing(physics, eye)) return false;
      for (float h : kHeights) {
        const Vec3 to = root + Vec3(0, h, 0) - eye;
        if (clearance(physics, eye, to) < glm::length(to) - 0.4f) return false;
      }
      return true;
    };
    while (reach > 1 && !seen(reach)) reach -= 0.25f;
    const float behind = clearance(physics, aim, -dir);
    const float score = reach + (reach >= distance_ ? 1.0f / (1.0f + behind) : 0.0f);
    if (score > bestScore) {
      bestScore = score;
      bestDir = dir;
      reached_ = std::max(0.5f, reach);
      backdrop_ = behind;
    }
  }
  // Short of the distance, let the object walk on a while and look again;
  // after a while take a view nearly as long as the longest seen.
  ++tries_;
  longest_ = std::max(longest_, reached_);
  if (reached_ < distance_ && tries_ < kPatience) return;
  if (reached_ < 0.9f * longest_ && tries_ < 2 * kPatience) return;
  placed_ = true;
  time.setTimeScale(0);
  eye_ = root + bestDir * reached_ + Vec3(0, kEyeLift, 0);

  // Seen as the player sees: the same layers (map marks stay off).
  const Scene* scenes[] = {&scene};
  const Camera* player = Camera::main(scenes, 1);
  GameObject& o = scene.createObject("LookCheckCamera");
  o.transform().setPosition(eye_);
  o.transform().setRotation(lookRotation(aim - eye_));
  auto& cam = o.addComponent<Camera>();
  cam.fieldOfView = 65;
  cam.depth = 1000;  // over the player's and any hiding camera
  if (player) {
    cam.cullingMask = player->cullingMask;
    cam.farClip = player->farClip;
  }
}

std::string LookCheck::summary() const {
  if (!target_) return fmt::format("look check: nothing tagged '{}' found", tag_);
  if (!placed_) return fmt::format("look check: '{}' found, no view placed yet", target_->name());
  const Vec3 at = target_->transform().position();
  return fmt::format(
      "look check: camera {:.2f} m from '{}', first surface {:.2f} m behind it; camera at "
      "({:.1f}, {:.1f}, {:.1f}), '{}' at ({:.1f}, {:.1f}, {:.1f})",
      reached_, target_->name(), backdrop_, eye_.x, eye_.y, eye_.z, target_->name(), at.x, at.y,
      at.z);
}

}  // namespace nl
