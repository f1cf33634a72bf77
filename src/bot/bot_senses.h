#pragma once
// What the bot knows as a player would: its own pose and the HUD (stamina,
// food, key and item icons, which on-screen buttons are offered, the chase
// music), and the enemy only while it is in view or heard within footstep
// range. The enemy's inner state is never read.

#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace nl {

class FirstPersonController;
class GameObject;
class Scene;

struct EnemyNotice {
  bool seen = false;        ///< In view this frame.
  bool heard = false;       ///< Within footstep range this frame.
  bool known = false;       ///< Seen or heard at least once.
  Vec3 position{0};         ///< Where it was last noticed (its feet).
  float noticedAt = -1e9f;  ///< Game time of that (s).
  float lastSeenAt = -1e9f;
};

class BotSenses {
 public:
  /// Footsteps carry this far (m).
  static constexpr float kHearing = 7.0f;
  /// Half the view's width (degrees) within which the enemy is seen.
  static constexpr float kHalfView = 50.0f;
  /// How far the enemy's eye reaches (m): the length the house's enemies use.
  static constexpr float kEnemySight = 30.0f;

  void attach(Scene& scene, FirstPersonController& player);
  /// Once a frame, before the behaviours.
  void sense(float now);

  FirstPersonController& player() const { return *player_; }
  Vec3 position() const;  ///< The capsule's centre.
  Vec3 feet() const;
  float yaw() const;    ///< Body heading (degrees, 0 along +z, 90 along +x).
  float pitch() const;  ///< Camera pitch (degrees, up positive).
  Vec3 eye() const;
  const EnemyNotice& enemy() const { return enemy_; }
  bool hasEnemy() const { return enemyObject_.get() != nullptr; }
  /// The chase music plays.
  bool chased() const;
  /// The on-screen button of that object name is shown.
  bool buttonShown(std::string_view name) const;
  float now() const { return now_; }
  /// An enemy at `enemyAt` would have a clear line of sight to a player
  /// whose capsule's centre is at `centre`: the player knows the walls, and
  /// that a door hides nothing.
  bool inSightFrom(const Vec3& enemyAt, const Vec3& centre) const;
  /// A roof or a ceiling over this point of the ground: in the house, not
  /// out in the yard.
  bool underRoof(const Vec3& ground) const;
  /// Height of the capsule's centre above the feet (m).
  float centreHeight() const;

 private:
  bool inView(const Vec3& target) const;

  Scene* scene_ = nullptr;
  FirstPersonController* player_ = nullptr;
  Ref<GameObject> enemyObject_;
  EnemyNotice enemy_;
  LayerMask sightMask_;  ///< What stops the enemy's eye.
  float now_ = 0;
};

/// Signed shortest turn from heading `from` to `to` (degrees, -180..180).
float turnBetween(float from, float to);
/// Heading of a direction on the ground (degrees).
float headingOf(const Vec3& d);

}  // namespace nl
