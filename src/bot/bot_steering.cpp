#include "bot/bot_steering.h"

#include <algorithm>
#include <cmath>

#include "bot/bot_behaviour.h"
#include "bot/bot_pad.h"
#include "bot/bot_senses.h"
#include "bot/route_planner.h"
#include "player/door_contr_script.h"
#include "player/first_person_controller.h"
#include "prefs/run_values.h"

namespace nl {

namespace {

constexpr float kReplanSeconds = 2.0f;
constexpr float kCornerReach = 0.3f;
constexpr float kStuckSeconds = 1.2f;
constexpr float kStuckDistance = 0.25f;
// From content/config/input.toml: the right stick turns the swipe look this
// many units per second at full deflection; the stick's dead zone.
constexpr float kYawSwipeRate = 900;
constexpr float kPitchSwipeRate = 600;
constexpr float kDeadZone = 0.2f;

/// A stick value that reads as `v` after the dead zone.
float throughDeadZone(float v) {
  const float a = std::min(1.0f, std::abs(v));
  if (a < 0.005f) return 0;
  return std::copysign(kDeadZone + (1 - kDeadZone) * a, v) * 1.0001f;
}

float groundDistance(const Vec3& a, const Vec3& b) {
  return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z));
}

}  // namespace

void BotSteering::turnTo(BotContext& c, float yaw, float pitch) {
  const FirstPersonController& p = c.senses.player();
  const float dt = std::max(c.dt, 1e-3f);
  // Degrees turned per frame by a full (after the dead zone) stick, as the
  // look code reads it in the current control scheme.
  const bool swipe = RunValues::controlType == 0;
  const float yawGain =
      swipe ? kYawSwipeRate * dt * p.m_MouseLook.XSensitivity / 20 : p.m_MouseLook.XSensitivity;
  const float pitchGain =
      swipe ? kPitchSwipeRate * dt * p.m_MouseLook.YSensitivity / 20 : p.m_MouseLook.YSensitivity;
  // The stick set now acts a frame from now; the one set last frame acts in
  // this frame. Aim from where that one will leave the view.
  const float yawError = turnBetween(c.senses.yaw() + yawPending_, yaw);
  const float pitchError = pitch - (c.senses.pitch() + pitchPending_);
  Vec2 stick{0};
  yawPending_ = pitchPending_ = 0;
  if (std::abs(yawError) > 0.3f && yawGain > 1e-4f) {
    const float e = std::clamp(yawError / yawGain, -1.0f, 1.0f);
    stick.x = throughDeadZone(e);
    yawPending_ = e * yawGain;
  }
  if (std::abs(pitchError) > 0.5f && pitchGain > 1e-4f) {
    const float e = std::clamp(pitchError / pitchGain, -1.0f, 1.0f);
    stick.y = throughDeadZone(e);
    pitchPending_ = e * pitchGain;
  }
  c.pad.look(stick);
}

void BotSteering::lookAt(BotContext& c, const Vec3& point) {
  const Vec3 d = point - c.senses.eye();
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  turnTo(c, headingOf(d), glm::degrees(std::atan2(d.y, std::max(flat, 1e-3f))));
}

bool BotSteering::lookingAt(BotContext& c, const Vec3& point, float tolerance) const {
  const Vec3 d = point - c.senses.eye();
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  const float pitch = glm::degrees(std::atan2(d.y, std::max(flat, 1e-3f)));
  return std::abs(turnBetween(c.senses.yaw(), headingOf(d))) < tolerance &&
         std::abs(pitch - c.senses.pitch()) < tolerance * 1.5f;
}

void BotSteering::walk(BotContext& c, const Vec3& direction, float speed) {
  Vec3 d(direction.x, 0, direction.z);
  const float len = glm::length(d);
  if (len < 1e-4f) {
    c.pad.move(Vec2(0));
    return;
  }
  d /= len;
  const float yaw = glm::radians(c.senses.yaw());
  const Vec3 forward(std::sin(yaw), 0, std::cos(yaw));
  const Vec3 right(std::cos(yaw), 0, -std::sin(yaw));
  const Vec2 local(glm::dot(d, right), glm::dot(d, forward));
  c.pad.move(Vec2(throughDeadZone(local.x * speed), throughDeadZone(local.y * speed)));
}

void BotSteering::stop(BotContext& c) {
  c.pad.move(Vec2(0));
  c.pad.hold("leftshoulder", false);
}

void BotSteering::holdView(BotContext& c) {
  c.pad.look(Vec2(0));
  yawPending_ = pitchPending_ = 0;
}

void BotSteering::reset() {
  route_.clear();
  corner_ = 0;
  target_ = Vec3(1e9f);
  plannedAt_ = -1e9f;
  door_ = nullptr;
}

bool BotSteering::plan(BotContext& c, const Vec3& target) {
  target_ = target;
  plannedAt_ = c.senses.now();
  route_.clear();
  corner_ = 0;
  c.routes.refreshLocks();
  std::optional<RoutePath> path = c.routes.path(c.senses.feet(), target, 2.0f);
  if (!path || path->points.empty()) return false;
  route_ = std::move(path->points);
  corner_ = route_.size() > 1 ? 1 : 0;
  return true;
}

bool BotSteering::stuck(BotContext& c, bool moving) {
  const float now = c.senses.now();
  const Vec3 at = c.senses.feet();
  if (!moving || groundDistance(at, watchFrom_) > kStuckDistance) {
    watchFrom_ = at;
    watchAt_ = now;
    if (moving) unstick_ = 0;
    return false;
  }
  if (now - watchAt_ < kStuckSeconds) return false;
  watchFrom_ = at;
  watchAt_ = now;
  ++unstick_;
  return true;
}

BotSteering::Progress BotSteering::goTo(BotContext& c, const Vec3& target, float arrive, bool run) {
  const Vec3 feet = c.senses.feet();
  if (groundDistance(feet, target) < arrive && std::abs(feet.y - target.y) < 1.2f) {
    stop(c);
    return Progress::Arrived;
  }
  if (door_.get() || (door_ = doorAcross(c)).get()) {
    openDoor(c);
    return Progress::Moving;
  }
  const float now = c.senses.now();
  if (route_.empty() || glm::distance(target, target_) > 0.5f ||
      now - plannedAt_ > kReplanSeconds) {
    if (!plan(c, target)) {
      stop(c);
      return Progress::NoRoute;
    }
  }
  while (corner_ + 1 < route_.size() && groundDistance(feet, route_[corner_]) < kCornerReach)
    ++corner_;
  Vec3 next = route_[std::min(corner_, route_.size() - 1)];
  if (corner_ + 1 >= route_.size()) next = target;  // the last leg goes right up to it
  const Vec3 d = next - feet;
  // Look a little ahead along the way, level, so doors and the enemy come into view.
  const float heading = headingOf(d);
  turnTo(c, heading, 0);
  // The run button drives straight ahead, whatever the stick says: run only
  // while the view points along the way.
  const bool straight = std::abs(turnBetween(c.senses.yaw(), heading)) < 35;
  const bool canRun = run && straight && groundDistance(feet, next) > 0.8f;
  c.pad.hold("leftshoulder", canRun);
  if (now < sidestepUntil_) {
    const float yaw = glm::radians(heading + 90 * sidestepDir_);
    walk(c, Vec3(std::sin(yaw), 0, std::cos(yaw)));
  } else {
    walk(c, d);
  }
  if (stuck(c, true)) {
    // Pushed against something the map does not know (a crate, the enemy):
    // hop, step aside for a moment and plan again.
    c.pad.tap("south");
    sidestepDir_ = (unstick_ % 2) ? 1.0f : -1.0f;
    sidestepUntil_ = now + 0.5f;
    plannedAt_ = -1e9f;
  }
  return Progress::Moving;
}

}  // namespace nl
