#include "bot/player_bot.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "player/first_person_controller.h"

namespace nl {

namespace {

constexpr float kGoalSeconds = 0.5f;  // the task is looked at again this often
constexpr float kBedWithin = 40.0f;   // farther beds are no refuge (the race to one decides first)
constexpr float kWaitCheckSeconds = 0.15f;
// Stopping for something to throw costs time in the open: only once the
// level has been under way a while and the enemy is neither heard nor seen.
constexpr float kQuietForPickUp = 10.0f;
// Only what lies right by the way: a detour in the open costs more than a throw saves.
constexpr float kThrowableReach = 1.0f;
constexpr float kBedAtHand = 12.0f;  // a bed this near is where to wait
constexpr float kLeastDizzy = 2.5f;  // a stun lasts 2.8 s at least
constexpr float kLeastWait = 1.0f;   // a wait lasts this long at least
constexpr float kThrowWithin = 9.0f;
constexpr float kThrowNearest = 4.5f;
constexpr float kChaseWindow = 13.5f;  // a chase lasts this long after the sighting (s)

}  // namespace

PlayerBot::PlayerBot(Scene& scene, Input& input) : scene_(scene), pad_(input) {}

PlayerBot::~PlayerBot() = default;

std::string PlayerBot::start(const Navigation& navigation) {
  GameObject* p = scene_.findWithTag("Player");
  player_ = p ? p->getComponent<FirstPersonController>() : nullptr;
  if (!player_) return "autoplay: scene '" + scene_.name() + "' has no player to play";
  senses_.attach(scene_, *player_);
  model_.attach(scene_);
  return routes_.build(scene_, navigation);
}

void PlayerBot::releaseControls() {
  pad_.releaseAll();
}

std::string_view PlayerBot::behaviour() const {
  return current_ ? current_->name() : "idle";
}

BotBehaviour* PlayerBot::forGoal(BotContext& c) {
  const float now = senses_.now();
  const bool gone = goal_.kind != BotGoal::Kind::None && !goal_.object.get();
  if (gone || now - goalAt_ > kGoalSeconds) {
    goal_ = tasks_.next(c);
    goalAt_ = now;
  }
  switch (goal_.kind) {
    case BotGoal::Kind::Collect:
      collect_.setGoal(goal_);
      return &collect_;
    case BotGoal::Kind::Unlock:
      unlock_.setGoal(goal_);
      return &unlock_;
    case BotGoal::Kind::UseZone:
    case BotGoal::Kind::Reach:
      useZone_.setGoal(goal_);
      return &useZone_;
    case BotGoal::Kind::PickUp:
    case BotGoal::Kind::None:
      break;
  }
  return nullptr;
}

BotBehaviour* PlayerBot::choose(BotContext& c) {
  const FirstPersonController& p = *player_;
  const float now = senses_.now();
  if (p.m_LevelWon || p.m_IsCaught) return nullptr;
  const EnemyNotice& e = senses_.enemy();
  if (p.m_IsHidden) return &hide_;
  if (current_ == &hide_ && !hide_.finished()) return &hide_;
  // A bed that could not be reached is not tried again at once.
  if (current_ == &hide_ && !hide_.hid()) hideCooldownUntil_ = now + 6;
  // After letting go, a moment to see whether it struck home.
  if (current_ == &throw_ && senses_.chased() && (p.m_IsHolding || !throw_.watched(now)) &&
      !enemyDizzy_)
    return &throw_;
  if (senses_.chased()) {
    const float enemyDistance = glm::distance(e.position, senses_.feet());
    // Something in hand: turn round and throw at it when it is in view or
    // its steps say it is behind in the open, and not so near that it is
    // upon the player before the throw is off. A stunned enemy leaves the
    // time to reach any bed.
    const bool inLine =
        e.seen || (now - e.noticedAt < 0.5f && senses_.inSightFrom(e.position, senses_.position()));
    if (p.m_IsHolding && inLine && enemyDistance < kThrowWithin && enemyDistance > kThrowNearest &&
        now - lastThrowAt_ > 1)
      return &throw_;
    // Seen reeling: it stands for a few seconds more, any bed will do that
    // does not lead past it.
    const bool reeling = now - dizzySeenAt_ < kLeastDizzy;
    if (now > hideCooldownUntil_ || reeling) {
      // Path queries to every bed: not every frame.
      if (now - bedCheckedAt_ > kGoalSeconds) {
        bedCheckedAt_ = now;
        bedNear_ = HideInBed::nearestBed(c, reeling ? kBedWithin * 2 : kBedWithin, nullptr,
                                         reeling) != nullptr;
      }
      if (bedNear_) {
        hide_.setEnemyStanding(reeling);
        hide_.setUnseen(false);
        return &hide_;
      }
    }
    flee_.setWindowLeft(kChaseWindow - (now - chasedAt_));
    return &flee_;
  }
  // Out of the enemy's line while it is near: checked a few times a second.
  // With ghost mode (the player chose it, the HUD says so) it sees no one.
  if (p.m_GhostMode) {
    waitWanted_ = false;
  } else if (now - waitCheckedAt_ > kWaitCheckSeconds) {
    waitCheckedAt_ = now;
    waitWanted_ = WaitOutOfSight::wanted(c);
  }
  // Near and in the way, with a bed at hand: safer under the blanket than
  // behind a wall it may come round.
  if (waitWanted_ && now > hideCooldownUntil_) {
    if (now - bedAtHandCheckedAt_ > kGoalSeconds) {
      bedAtHandCheckedAt_ = now;
      bedAtHand_ = HideInBed::nearestBed(c, kBedAtHand, nullptr, false, true) != nullptr;
    }
    if (bedAtHand_) {
      hide_.setEnemyStanding(false);
      hide_.setUnseen(true);
      return &hide_;
    }
  }
  if (current_ == &wait_) {
    // Wait while its line reaches the way on, or for so long at most.
    if (wait_.timedOut(now)) {
      waitCooldownUntil_ = now + 4;
    } else if (waitWanted_ || wait_.since(now) < kLeastWait) {
      return &wait_;
    }
  }
  if (now > waitCooldownUntil_ && waitWanted_) return &wait_;
  if (EatFood::wanted(c)) return &eat_;
  if (!p.m_IsHolding && !waitWanted_ && now - e.heardOrSeenAt > kQuietForPickUp &&
      now - startedAt_ > kQuietForPickUp) {
    if (current_ == &pickUp_ && pickUp_.gaveUp(now)) {
      givenUp_ = throwable_.object;
      throwable_ = {};
    }
    if (now - throwableAt_ > kGoalSeconds) {
      throwableAt_ = now;
      const BotGoal g = tasks_.throwable(c, kThrowableReach);
      throwable_ = g.object.get() == givenUp_.get() ? BotGoal{} : g;
    }
    if (throwable_.kind == BotGoal::Kind::PickUp && throwable_.object.get()) {
      pickUp_.setGoal(c, throwable_);
      return &pickUp_;
    }
  }
  return forGoal(c);
}

void PlayerBot::countStun() {
  GameObject* enemy = scene_.findWithTag("Enemy");
  const Animator* a = enemy ? enemy->getComponent<Animator>() : nullptr;
  // Seen reeling: the dizzy animation is on show.
  const bool dizzy = a && senses_.enemy().seen && a->getBool("Dizzy");
  if (dizzy && !enemyDizzy_) {
    ++stats_.stunned;
    dizzySeenAt_ = senses_.now();
  }
  enemyDizzy_ = dizzy;
}

void PlayerBot::tick(float dt) {
  if (!player_) return;
  const Time* time = scene_.services().time;
  senses_.sense(time ? static_cast<float>(time->time()) : 0);
  if (startedAt_ < -1e8f) startedAt_ = senses_.now();
  pad_.beginFrame();
  BotContext c{scene_, senses_, pad_, routes_, steer_, tasks_, stats_, model_, dt};
  model_.update(c);
  const bool chased = senses_.chased();
  if (chased && !wasChased_) {
    ++stats_.chased;
    chasedAt_ = senses_.now();
  }
  wasChased_ = chased;
  countStun();
  BotBehaviour* next = choose(c);
  // A bed left (or given up) and picked again is a new hide: without a fresh
  // start it would stand where it finished, out of the bed, doing nothing.
  const bool restart = next == &hide_ && current_ == &hide_ && hide_.finished();
  if (next != current_ || restart) {
    // The log tells afterwards why a run went as it did.
    const Vec3 at = senses_.feet();
    const EnemyNotice& e = senses_.enemy();
    log::debug(
        "bot {:.1f} s: {} -> {} at ({:.1f} {:.1f} {:.1f}); enemy {} at ({:.1f} {:.1f} {:.1f}) "
        "{:.1f} s ago{}",
        senses_.now(), behaviour(), next ? next->name() : "idle", at.x, at.y, at.z,
        e.seen    ? "seen"
        : e.heard ? "heard"
                  : "last noticed",
        e.position.x, e.position.y, e.position.z, senses_.now() - e.noticedAt,
        chased ? ", chased" : "");
    if (current_) current_->exit(c);
    if (current_ == &throw_) lastThrowAt_ = senses_.now();
    // A wait keeps the route it waits on.
    if (next != &wait_ && current_ != &wait_) steer_.reset();
    current_ = next;
    if (current_) current_->enter(c);
  }
  if (!current_) {
    pad_.move(Vec2(0));
    steer_.holdView(c);
    pad_.hold("leftshoulder", false);
    return;
  }
  current_->tick(c);
}

}  // namespace nl
