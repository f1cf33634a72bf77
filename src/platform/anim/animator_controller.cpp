/*
 * Answers what an animator asks of controller data: which value a clip's keys give at a time, how
 * far they move between two times, and which index a name stands for. sampleKeys does the
 * interpolation. sample passes it the clip's easing choice, while delta subtracts linear samples
 * and adds the loops in between. The name lookups are linear and return the first match, with -1
 * or an empty optional for a miss.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nl {

namespace {
// Indexed by HumanBone, so the order must match the enum.
constexpr std::array<std::string_view, static_cast<std::size_t>(HumanBone::Count)> kBoneNames = {
    "Hips",          "Spine",         "Chest",         "Neck",         "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",     "RightShoulder",
    "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
}  // namespace

std::string_view humanBoneName(HumanBone b) {
  const auto i = static_cast<std::size_t>(b);
  return i < kBoneNames.size() ? kBoneNames[i] : std::string_view("?");
}

std::optional<HumanBone> humanBoneFromName(std::string_view name) {
  for (std::size_t i = 0; i < kBoneNames.size(); ++i)
    if (kBoneNames[i] == name) return static_cast<HumanBone>(i);
  return std::nullopt;
}

Vec3 TransformClip::sample(const std::vector<Vec3Key>& keys, float t) const {
  return sampleKeys(keys, t, smooth);
}

Vec3 TransformClip::sampleKeys(const std::vector<Vec3Key>& keys, float t, bool eased) {
  if (keys.empty()) return Vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Vec3Key& k) { return v < k.time; });
  // Valid because the two range checks above leave t strictly inside the keys, so hi is neither
  // begin nor end.
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  float u = span > 0 ? (t - lo->time) / span : 1;
  // Smoothstep: u = 0.25 becomes 0.15625, and 0.5 stays 0.5.
  if (eased) u = u * u * (3 - 2 * u);
  return lo->value + (hi->value - lo->value) * u;
}

Vec3 TransformClip::delta(const std::vector<Vec3Key>& keys, float t0, float t1) const {
  // Root keys are always straight lines: easing would make a walk surge.
  auto sample = [](const std::vector<Vec3Key>& k, float t) { return sampleKeys(k, t, false); };
  if (keys.empty() || t0 == t1) return Vec3(0);
  // Swapping the ends makes n1 >= n0 below, so the count of whole loops cannot go negative.
  if (t1 < t0) return -delta(keys, t1, t0);
  if (!loop || length <= 0)
    return sample(keys, std::clamp(t1, 0.0f, length)) - sample(keys, std::clamp(t0, 0.0f, length));
  // With length 2, t0 = 1.5 and t1 = 4.5 give loops 0 and 2 and remainders 1.5 and 0.5: the last
  // 0.5 s of one loop, one full cycle, then the first 0.5 s of another.
  const float n0 = std::floor(t0 / length), n1 = std::floor(t1 / length);
  const float f0 = t0 - n0 * length, f1 = t1 - n1 * length;
  if (n0 == n1) return sample(keys, f1) - sample(keys, f0);
  // Each whole loop adds the clip's full travel: root motion accumulates.
  const Vec3 cycle = sample(keys, length) - sample(keys, 0);
  return (sample(keys, length) - sample(keys, f0)) + cycle * (n1 - n0 - 1) +
         (sample(keys, f1) - sample(keys, 0));
}

const ClipTrack* TransformClip::rootTrack() const {
  for (const ClipTrack& t : tracks)
    if (t.path.empty()) return &t;
  return nullptr;
}

int AnimLayer::findState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findClip(std::string_view n) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == n) return static_cast<int>(i);
  return -1;
}

}  // namespace nl
