/*
 * Builds the bot's picture of the enemy from ray casts, the footstep sound and the minimap mark.
 * attach must come first, as it finds the scene objects and sets the player that the pose methods
 * use unchecked. Each sense call then renews this frame's flags, while the last known position and
 * its times stay as memory when the enemy is lost. The line-of-sight and roof tests can be asked
 * about any point, without changing that memory.
 */
#include "bot/bot_senses.h"

#include <cmath>

#include "level_ui/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "player/first_person_controller.h"

namespace nl {

// Adding 540 (360 + 180) keeps the remainder positive for differences down to -540. From 350 to
// 10: -340 + 540 = 200, less 180 is a turn of 20. An exact half turn comes out as -180.
float turnBetween(float from, float to) {
  return std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
}

// x comes before z so that +z is 0 and +x is 90; height is ignored.
float headingOf(const Vec3& d) {
  return glm::degrees(std::atan2(d.x, d.z));
}

void BotSenses::attach(Scene& scene, FirstPersonController& player) {
  scene_ = &scene;
  player_ = &player;
  enemyObject_ = scene.findWithTag("Enemy");
  // What was noticed in an earlier scene must not carry over, so memory, mask and map parts start
  // afresh.
  enemy_ = {};
  sightMask_ = {};
  arrow_ = mapCamera_ = mapImage_ = markAbove_ = markBelow_ = {};
  // The minimap's parts, hidden ones too (the floor marks start hidden).
  for (const auto& o : scene.objects()) {
    const std::string& n = o->name();
    if (n == "EnemyArrow") arrow_ = o.get();
    if (n == "MinimapCamera" && o->getComponent<Camera>()) mapCamera_ = o.get();
    if (n == "Minimap" && o->getComponent<Image>()) mapImage_ = o.get();
    if (n == "EnemyAbove") markAbove_ = o.get();
    if (n == "EnemyBelow") markBelow_ = o.get();
  }
  // These layers are taken out of the mask for both the enemy's sight and the roof test. A layer
  // the table does not know is skipped, as shifting by a negative number is undefined.
  if (const LayerTable* layers = scene.services().layers)
    for (const char* name : {"PlayerLayer", "DoorLayer", "FloorColidersLayer"})
      if (const int l = layers->layerOf(name); l >= 0)
        sightMask_.bits &= ~(1u << static_cast<unsigned>(l));
}

Vec3 BotSenses::position() const {
  return player_->transform().position();
}

float BotSenses::centreHeight() const {
  const CharacterController* c = player_->m_Capsule;
  return c ? c->height * 0.5f : 0.9f;
}

Vec3 BotSenses::feet() const {
  return position() - Vec3(0, centreHeight(), 0);
}

bool BotSenses::underRoof(const Vec3& ground) const {
  const PhysicsWorld* physics = scene_ ? scene_->services().physics : nullptr;
  if (!physics) return true;
  // The ray starts half a metre up to clear the ground and ends 8.5 m above it. Triggers are
  // returned but do not count as a roof.
  for (const RaycastHit& hit : physics->raycastAll(ground + Vec3(0, 0.5f, 0), Vec3(0, 1, 0), 8.0f,
                                                   sightMask_, TriggerMode::Hit))
    if (!hit.collider->isTrigger) return true;
  return false;
}

bool BotSenses::inSightFrom(const Vec3& enemyAt, const Vec3& centre) const {
  const PhysicsWorld* physics = scene_ ? scene_->services().physics : nullptr;
  // Without physics, walls cannot be tested and the player counts as visible, even beyond
  // kEnemySight.
  if (!physics) return true;
  // The enemy's eye is a metre above its position; its line ignores these layers.
  const Vec3 from = enemyAt + Vec3(0, 1, 0);
  const Vec3 d = centre - from;
  const float dist = glm::length(d);
  if (dist < 1e-3f) return true;
  if (dist > kEnemySight) return false;
  const GameObject* enemy = enemyObject_.get();
  for (const RaycastHit& hit :
       physics->raycastAll(from, d / dist, dist, sightMask_, TriggerMode::Hit)) {
    if (hit.collider->isTrigger) continue;
    const Transform& t = hit.transform();
    if (enemy && (&t == &enemy->transform() || t.isChildOf(enemy->transform()))) continue;
    if (&t == &player_->transform() || t.isChildOf(player_->transform())) continue;
    // The first solid hit belonging to neither body decides, so this relies on nearer hits being
    // listed first. A hit in the last 0.3 m does not block: at 10 m, one at 9.8 leaves the line
    // clear and one at 9.5 cuts it.
    return hit.distance > dist - 0.3f;
  }
  return true;
}

float BotSenses::yaw() const {
  return headingOf(player_->transform().forward());
}

float BotSenses::pitch() const {
  if (!player_->m_PlayerCamera) return 0;
  const Vec3 f = player_->m_PlayerCamera->transform().forward();
  // Rounding can push y just past 1, where asin would give NaN.
  return glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
}

Vec3 BotSenses::eye() const {
  return player_->m_PlayerCamera ? player_->m_PlayerCamera->transform().position()
                                 : position() + Vec3(0, 0.7f, 0);
}

bool BotSenses::chased() const {
  return player_->m_IsChased;
}

bool BotSenses::buttonShown(std::string_view name) const {
  const UiSystem* ui = scene_ ? scene_->services().ui : nullptr;
  if (!ui) return false;
  for (const Button* b : ui->findButtons(name))
    if (b->isInteractable()) return true;
  return false;
}

bool BotSenses::inView(const Vec3& target) const {
  const Vec3 from = eye();
  const Vec3 d = target - from;
  const float dist = glm::length(d);
  if (dist < 1e-3f) return true;
  // Only the turn sideways is checked, not the pitch. Facing 350, a target at heading 30 is 40
  // degrees off and passes; one at 45 is 55 off and fails.
  if (std::abs(turnBetween(yaw(), headingOf(d))) > kHalfView) return false;
  const PhysicsWorld* physics = scene_->services().physics;
  if (!physics) return true;
  const LayerTable* layers = scene_->services().layers;
  LayerMask mask;
  // The ray starts at the player's own eye, so the player's layer is left out. Doors stay in,
  // unlike in sightMask_, so a door can hide the enemy from the bot.
  if (layers) {
    const int own = layers->layerOf("PlayerLayer");
    if (own >= 0) mask.bits &= ~(1u << static_cast<unsigned>(own));
  }
  const GameObject* enemy = enemyObject_.get();
  const GameObject* held = player_->m_IsHolding ? player_->m_PickedObject : nullptr;
  for (const RaycastHit& hit :
       physics->raycastAll(from, d / dist, dist, mask, TriggerMode::Ignore)) {
    const Transform& t = hit.transform();
    // What the player carries hangs before the eyes but hides nothing.
    if (held && (&t == &held->transform() || t.isChildOf(held->transform()))) continue;
    if (enemy && (&t == &enemy->transform() || t.isChildOf(enemy->transform()))) return true;
    // Something else was hit first: it hides the target unless it lies within the last 0.4 m.
    return hit.distance > dist - 0.4f;
  }
  return true;
}

bool BotSenses::onMinimap(Vec3& at, float& facing) const {
  const GameObject* arrow = arrow_.get();
  const GameObject* cam = mapCamera_.get();
  const GameObject* image = mapImage_.get();
  if (!arrow || !cam || !arrow->activeInHierarchy() || !cam->activeInHierarchy()) return false;
  // A missing picture object does not rule the map out, but a hidden one does.
  if (image && !image->activeInHierarchy()) return false;
  const Camera* camera = cam->getComponent<Camera>();
  if (!camera || !camera->orthographic) return false;
  // The map is square: half its side each way of the camera, north up.
  const Vec3 mark = arrow->transform().position();
  const Vec3 centre = cam->transform().position();
  const float half = camera->orthographicSize;
  // With the camera at x 10 and half at 8, a mark at x 19 is 9 away and off the map.
  if (std::abs(mark.x - centre.x) > half || std::abs(mark.z - centre.z) > half) return false;
  // The mark floats over the enemy by its own height in the enemy's prefab.
  at = mark - Vec3(0, arrow->transform().localPosition().y, 0);
  facing = headingOf(arrow->transform().forward());
  return true;
}

void BotSenses::sense(float now) {
  now_ = now;
  // Only the flags for this frame are cleared. If the enemy is gone or inactive, the early return
  // below leaves the older position and times in place.
  enemy_.seen = enemy_.heard = enemy_.onMap = enemy_.close = false;
  GameObject* enemy = enemyObject_.get();
  if (!enemy || !enemy->activeInHierarchy()) return;
  const Vec3 at = enemy->transform().position();
  const Vec3 head = at + Vec3(0, 0.8f, 0);
  // Its steps, not the enemy: one standing still makes no sound.
  const AudioSource* steps = enemy->getComponent<AudioSource>();
  enemy_.heard = steps && steps->isPlaying() && glm::distance(at, position()) < kHearing;
  enemy_.seen = inView(head);
  Vec3 mapped{0};
  float facing = 0;
  enemy_.onMap = onMinimap(mapped, facing);
  if (enemy_.onMap) {
    // Facing and floor change only while the mark is on the map; afterwards they keep their last
    // values.
    enemy_.facing = facing;
    enemy_.facingKnown = true;
    const GameObject* above = markAbove_.get();
    const GameObject* below = markBelow_.get();
    enemy_.floor = above && above->activeInHierarchy()   ? 1
                   : below && below->activeInHierarchy() ? -1
                                                         : 0;
  }
  if (enemy_.seen || enemy_.heard || enemy_.onMap) {
    enemy_.known = true;
    // The position under the mark takes precedence, even when the enemy is also seen or heard.
    enemy_.position = enemy_.onMap ? mapped : at;
    enemy_.noticedAt = now;
  }
  if (enemy_.seen) enemy_.lastSeenAt = now;
  // The times match when this call has just placed the enemy, so an old position nearby does not
  // count as close. A silent enemy mapped 5 m away is close but not heard: closeOrSeenAt moves on,
  // heardOrSeenAt does not unless it is also seen.
  enemy_.close = enemy_.noticedAt == now && glm::distance(enemy_.position, position()) < kHearing;
  if (enemy_.seen || enemy_.close) enemy_.closeOrSeenAt = now;
  if (enemy_.seen || enemy_.heard) enemy_.heardOrSeenAt = now;
}

}  // namespace nl
