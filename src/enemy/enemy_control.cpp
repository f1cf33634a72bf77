#include "enemy/enemy_control.h"

#include <cmath>
#include <optional>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/key_value_store.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

const int kWalkSpeedParam = Animator::stringToHash("WalkSpeed");
const int kDizzyParam = Animator::stringToHash("Dizzy");

// Moves below this (m) are the same destination: the agent is not asked to
// plan its path again for a target that has not moved.
constexpr float kSameTarget = 0.01f;

}  // namespace

void EnemyControl::describe(TypeBuilder<EnemyControl>& b) {
  b.field("waypoints", &EnemyControl::waypoints)
      .optional()
      .field("catchObject", &EnemyControl::catchObject)
      .optional()
      .field("sightDistance", &EnemyControl::sightDistance)
      .range(0, 1000)
      .field("catchDistance", &EnemyControl::catchDistance)
      .range(0, 1000)
      .field("footstepClip", &EnemyControl::footstepClip)
      .optional()
      .field("stunMark", &EnemyControl::stunMark)
      .optional();
}

void EnemyControl::start() {
  if (catchObject) catchObject->setActive(false);
  if (stunMark) stunMark->setActive(isStunned);
  if (GameObject* p = scene().findWithTag("Player")) {
    player = p->getComponent<FirstPersonController>();
    playerTransform = &p->transform();
  }
  footstepSource = gameObject().getComponent<AudioSource>();
  // A player who turned the effects down must not hear the first patrol at
  // the scene's volume; with nothing stored the first pause still decides.
  if (footstepSource && services().store && services().store->hasKey(prefs::kVolume.name))
    footstepSource->setVolume(prefs::get(services(), prefs::kVolume));
  agent = gameObject().getComponent<NavMeshAgent>();
  animator = gameObject().getComponent<Animator>();
  catchDistance = kCatchDistance;
  waypointIndex = 0;

  physics_ = services().physics;
  sightMask_ = LayerMask{};
  if (const LayerTable* layers = services().layers) {
    for (const char* name : {"PlayerLayer", "DoorLayer", "FloorColidersLayer"})
      if (const int l = layers->layerOf(name); l >= 0) sightMask_.bits &= ~(1u << l);
  }
  // Set-up takes the scene as it is; a missing piece is a scene-data error,
  // said once here rather than as a crash on the first frame.
  if (!ready())
    log::error(
        "EnemyControl '{}': needs a player tagged \"Player\", and a navigation agent, "
        "animator and audio source on its own object; it stays idle",
        gameObject().name());
}

void EnemyControl::update() {
  if (!ready()) return;
  PlayFootsteps();
  Patrol();
  LookAndChase();
}

float EnemyControl::agentSpeed() const {
  return glm::length(agent->velocity());
}

void EnemyControl::setWalkSpeed(float v) {
  animator->setFloat(kWalkSpeedParam, v);
}

void EnemyControl::headFor(const Vec3& target) {
  if (headingSet_ && glm::distance(target, heading_) < kSameTarget) return;
  // A refused destination (no mesh yet) is asked for again next time.
  headingSet_ = agent->setDestination(target);
  heading_ = target;
}

void EnemyControl::PlayFootsteps() {
  if (agentSpeed() > kFootstepSpeed && !footstepSource->isPlaying()) {
    footstepSource->setClip(footstepClip);
    footstepSource->play();
  }
}

void EnemyControl::Patrol() {
  if (isPursuing || isStunned || waypoints.empty()) return;
  const Vec3 point = waypoints[static_cast<std::size_t>(waypointIndex)]->transform().position();
  if (!isWaiting) {
    headFor(point);
    setWalkSpeed(agentSpeed());
  }
  if (glm::distance(point, transform().position()) < kWaypointReach && !isWaiting) {
    setWalkSpeed(0);
    startSequence(PatrolPauseSequence());
  }
}

float EnemyControl::sightAngle(const Vec3& toPlayer) const {
  const Vec3 forward = transform().forward();
  const double lengths = static_cast<double>(glm::length(forward)) * glm::length(toPlayer);
  if (lengths < 1e-15) return 0;
  const double c =
      std::clamp(static_cast<double>(glm::dot(forward, toPlayer)) / lengths, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 57.29578);
}

bool EnemyControl::hitsPlayer(const RaycastHit& hit) const {
  // The player's capsule sits on a layer the ray ignores; what the enemy sees
  // is a collider of the player object or of an object below it.
  const Transform& seen = hit.transform();
  return &seen == playerTransform || seen.isChildOf(*playerTransform);
}

// The player's sight volume reaches above the head, so where a ceiling is
// low (a player on a bed or a table) its top pokes through into the room
// above; a ray that meets it there has not seen the player.
bool EnemyControl::joinedToPlayer(const Vec3& point) const {
  const Vec3 centre = playerTransform->position();
  const Vec3 toPoint = point - centre;
  const float length = glm::length(toPoint);
  if (length < 1e-4f) return true;
  return !physics_->raycast(centre, toPoint, length, sightMask_, TriggerMode::Ignore);
}

// Trigger volumes (door leaves, zones, beds, floor volumes) are no walls:
// the eye stops at solid geometry or at the player's own sight volume, which
// is a trigger so that it stops nothing else. This holds whatever the
// project's default for casts and triggers is.
std::optional<RaycastHit> EnemyControl::firstSeen(const Vec3& eye, const Vec3& direction) const {
  for (const RaycastHit& hit :
       physics_->raycastAll(eye, direction, sightDistance, sightMask_, TriggerMode::Hit)) {
    if (!hit.collider->isTrigger || hitsPlayer(hit)) return hit;
  }
  return std::nullopt;
}

void EnemyControl::LookAndChase() {
  const Vec3 position = transform().position();
  const Vec3 playerPosition = playerTransform->position();
  const Vec3 toPlayer = playerPosition - position;
  const float angle = sightAngle(toPlayer);

  // A player at the enemy's own position gives no direction to look in:
  // the frame counts as one without a hit.
  if (glm::dot(toPlayer, toPlayer) <= 0) return;
  const std::optional<RaycastHit> hit = firstSeen(position + Vec3(0, kEyeHeight, 0), toPlayer);
  if (!hit || player->m_GhostMode) return;

  const bool sighted = hitsPlayer(*hit) && joinedToPlayer(hit->point) && angle < kBlindAngle &&
                       !isStunned && !isAlerted && !player->m_IsHidden;
  if (sighted) {
    startSequence(AlertSequence());
  } else if (!isAlerted && !isStunned) {
    agent->setSpeed(kWalkSpeed);
    isPursuing = false;
  }

  if (isAlerted && !isStunned) {
    if (!player->m_IsHidden && glm::distance(position, playerPosition) < catchDistance) {
      agent->setStoppingDistance(kCatchStopDistance);
      if (!player->m_IsCaught && !player->m_LevelWon) {
        if (catchObject) catchObject->setActive(true);
        ++catchCount_;
        player->GameOver();
      }
    }
    isPursuing = true;
    isWaiting = false;
    headFor(playerPosition);
    agent->setSpeed(kChaseSpeed);
    setWalkSpeed(agentSpeed());
  }
}

void EnemyControl::onTriggerEnter(Collider& other) {
  if (!ready() || !other.gameObject().compareTag("Pick")) return;
  Rigidbody* body = other.attachedRigidbody();
  if (!body) {
    log::warn("EnemyControl '{}': \"Pick\" object '{}' has no rigid body", gameObject().name(),
              other.gameObject().name());
    return;
  }
  // A carried object has its gravity off, so it never stuns.
  if (body->useGravity() && !isStunned && glm::length(body->velocity()) > kStunSpeed)
    startSequence(StunSequence());
}

Sequence EnemyControl::StunSequence() {
  agent->setSpeed(0);
  isStunned = true;
  animator->setBool(kDizzyParam, true);
  if (stunMark) stunMark->setActive(true);
  co_await WaitSeconds{services().random->range(kStunMin, kStunMax)};
  animator->setBool(kDizzyParam, false);
  if (stunMark) stunMark->setActive(false);
  isStunned = false;
  startSequence(FreezeCheckSequence());
}

Sequence EnemyControl::PatrolPauseSequence() {
  isWaiting = true;
  footstepSource->setVolume(prefs::get(services(), prefs::kVolume));
  co_await WaitSeconds{services().random->range(kPauseMin, kPauseMax)};
  waypointIndex = services().random->range(0, static_cast<int>(waypoints.size()));
  isWaiting = false;
  startSequence(FreezeCheckSequence());
}

Sequence EnemyControl::FreezeCheckSequence() {
  co_await WaitSeconds{kFreezeCheckDelay};
  if (agentSpeed() < kFrozenSpeed) {
    log::info("Check Freeze work Stay");
    // Without patrol points there is nowhere to send the enemy; it only
    // gets its walking speed back.
    if (!waypoints.empty()) {
      const auto i = static_cast<std::size_t>(waypointIndex);
      // Asked for even when it was the last target: a stuck agent needs a new path.
      headingSet_ = agent->setDestination(waypoints[i]->transform().position());
      heading_ = waypoints[i]->transform().position();
    }
    agent->setSpeed(kWalkSpeed);
    setWalkSpeed(agentSpeed());
  }
}

Sequence EnemyControl::AlertSequence() {
  if (player->m_GhostMode || player->m_IsHidden) co_return;
  isAlerted = true;
  player->m_IsChased = true;
  co_await WaitSeconds{kChaseWindow};
  player->m_IsChased = false;
  isAlerted = false;
}

}  // namespace nl
