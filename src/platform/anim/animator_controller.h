#pragma once
// The shared description of how something animates: parameters, transform
// clips, and layers of states joined by transitions. Loaded from
// content/anim/NAME.toml (see controller_loader.h); Animator components run it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace nl {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultValue = 0;  ///< Bools and triggers: 0 or 1; ints: a whole number.
};

/// A keyed value at a time (s) of a clip.
struct Vec3Key {
  float time = 0;
  Vec3 value{0};
};

/// Keys of one transform: the animated object itself (empty path) or a
/// child by slash path ("Body/ArmR"). Rotation keys are Euler degrees.
struct ClipTrack {
  std::string path;
  std::vector<Vec3Key> position, rotation, scale;
};

struct TransformClip {
  std::string name;
  float length = 1;  ///< (s) [Limit: > 0]
  bool loop = true;
  bool smooth = false;  ///< Eases in and out between keys instead of straight lines.
  /// The empty-path track is the object's movement through the world
  /// (root motion), reported as a per-frame delta instead of being set.
  bool rootMotion = false;
  std::vector<ClipTrack> tracks;

  /// Interpolated value of `keys` at `t` seconds (clamped to the key range).
  Vec3 sample(const std::vector<Vec3Key>& keys, float t) const;
  static Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float t, bool eased);
  /// Change of `keys` from time t0 to t1 (s, unwrapped: t1 - t0 may span
  /// several loops or run backwards). Always linear between keys.
  Vec3 delta(const std::vector<Vec3Key>& keys, float t0, float t1) const;
  const ClipTrack* rootTrack() const;
};

enum class ConditionOp { Greater, Less, Equals, NotEquals, IsTrue, IsFalse, Trigger };

struct AnimCondition {
  int parameter = 0;  ///< Index into the controller's parameters.
  ConditionOp op = ConditionOp::IsTrue;
  float threshold = 0;
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  ///< State index, or kAnyState.
  int to = 0;
  std::vector<AnimCondition> conditions;
  std::optional<float> exitTime;  ///< Normalized time the source must reach first.
  float duration = 0;             ///< Cross-fade (s). [Limit: >= 0]
  float offset = 0;               ///< Normalized start time of the target, [0, 1].
  /// The target starts where the source leaves off, mirrored (a door that
  /// closes half-way through opening swings back from where it is).
  bool reverseOffset = false;
  bool canTransitionToSelf = false;  ///< Any-state transitions only.
};

struct AnimState {
  std::string name;
  int clip = -1;        ///< Index into clips; -1 = no motion (rest pose).
  float speed = 1;      ///< Playback rate factor.
  int speedParam = -1;  ///< Float parameter multiplying `speed`, or -1.
  int turnParam = -1;   ///< Float parameter giving a root turn rate (deg/s), or -1.
};

struct AnimLayer {
  std::string name;
  float weight = 1;  ///< Initial weight, [0, 1]; the base layer always counts fully.
  int defaultState = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;

  int findState(std::string_view name) const;
};

/// Humanoid bones a controller can map to child paths.
enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  Count
};
std::string_view humanBoneName(HumanBone b);
std::optional<HumanBone> humanBoneFromName(std::string_view name);

class AnimatorController : public Asset {
 public:
  static constexpr std::string_view kAssetKind = "animator";

  std::vector<AnimParameter> parameters;
  std::vector<TransformClip> clips;
  std::vector<AnimLayer> layers;
  std::map<HumanBone, std::string> bones;  ///< Bone -> child path.

  int findParameter(std::string_view name) const;
  int findClip(std::string_view name) const;
};

}  // namespace nl
