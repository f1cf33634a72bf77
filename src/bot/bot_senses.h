#pragma once
// What the bot knows as a player would: its own pose and the HUD (stamina,
// food, key and item icons, which on-screen buttons are offered, the chase
// music, the minimap), and the enemy only while it is in view, heard within
// footstep range or its mark is on the minimap. The enemy's inner state is
// never read.

#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace nl {

class FirstPersonController;
class GameObject;
class Scene;

struct EnemyNotice {
  bool seen = false;   ///< In view this frame.
  bool heard = false;  ///< Within footstep range this frame.
  bool onMap = false;  ///< Its mark is on the minimap this frame.
  float facing = 0;    ///< Heading its mark pointed at last (degrees), when `facingKnown`.
  bool facingKnown = false;
  int floor = 0;            ///< Its floor against the player's on the map: -1 below, 1 above.
  bool known = false;       ///< Seen or heard at least once.
  Vec3 position{0};         ///< Where it was last noticed (its feet).
  float noticedAt = -1e9f;  ///< Game time of that (s).
  float lastSeenAt = -1e9f;
  float heardOrSeenAt = -1e9f;  ///< Game time it was last seen or heard, not only mapped.
  /// Within footstep range this frame, by whatever sense placed it (the map
  /// shows a silent one standing close as well).
  bool close = false;
  float closeOrSeenAt = -1e9f;  ///< Game time it was last seen or close.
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
  /// The enemy's mark as the minimap shows it: inside the map camera's view
  /// square while the map is on screen. Sets `at` (the enemy's position
  /// under its mark) and `facing`.
  bool onMinimap(Vec3& at, float& facing) const;

  Scene* scene_ = nullptr;
  FirstPersonController* player_ = nullptr;
  Ref<GameObject> enemyObject_;
  Ref<GameObject> arrow_;      ///< The enemy's mark on the minimap.
  Ref<GameObject> mapCamera_;  ///< The camera the minimap shows.
  Ref<GameObject> mapImage_;   ///< The HUD's minimap picture.
  Ref<GameObject> markAbove_;  ///< Shown at the mark while the enemy is a floor up.
  Ref<GameObject> markBelow_;  ///< ... a floor down.
  EnemyNotice enemy_;
  LayerMask sightMask_;  ///< What stops the enemy's eye.
  float now_ = 0;
};

/// Signed shortest turn from heading `from` to `to` (degrees, -180..180).
float turnBetween(float from, float to);
/// Heading of a direction on the ground (degrees).
float headingOf(const Vec3& d);

}  // namespace nl
