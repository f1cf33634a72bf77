#include "bot/player_bot.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "player/first_person_controller.h"

namespace nl {

namespace {

constexpr float kGoalSeconds = 0.5f;  // the task is looked at again this often
constexpr float kHideNear = 12.0f;    // a chasing enemy this near sends the bot to a bed
constexpr float kBedWithin = 18.0f;   // beds farther away than this are no refuge
constexpr float kThrowWithin = 9.0f;

}  // namespace

PlayerBot::PlayerBot(Scene& scene, Input& input) : scene_(scene), pad_(input) {}

PlayerBot::~PlayerBot() = default;

std::string PlayerBot::start(const Navigation& navigation) {
  GameObject* p = scene_.findWithTag("Player");
  player_ = p ? p->getComponent<FirstPersonController>() : nullptr;
  if (!player_) return "autoplay: scene '" + scene_.name() + "' has no player to play";
  senses_.attach(scene_, *player_);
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
  if (current_ == &hide_) hideCooldownUntil_ = now + 6;
  if (current_ == &throw_ && p.m_IsHolding && senses_.chased()) return &throw_;
  if (senses_.chased()) {
    const float enemyDistance = glm::distance(e.position, senses_.feet());
    if (p.m_IsHolding && e.seen && enemyDistance < kThrowWithin && now - lastThrowAt_ > 1)
      return &throw_;
    if (now > hideCooldownUntil_ && enemyDistance < kHideNear) {
      // Path queries to every bed: not every frame.
      if (now - bedCheckedAt_ > kGoalSeconds) {
        bedCheckedAt_ = now;
        bedNear_ = HideInBed::nearestBed(c, kBedWithin) != nullptr;
      }
      if (bedNear_) return &hide_;
    }
    return &flee_;
  }
  if (current_ == &wait_) {
    // Wait until the footsteps have faded a while, or for so long at most.
    if (wait_.timedOut(now)) {
      waitCooldownUntil_ = now + 8;
    } else if (now - e.noticedAt < 1.5f) {
      return &wait_;
    }
  }
  // In ghost mode the enemy neither sees nor catches the player: nothing to wait out.
  if (!p.m_GhostMode && now > waitCooldownUntil_ && WaitOutOfSight::patrolNearRoute(c))
    return &wait_;
  if (EatFood::wanted(c)) return &eat_;
  if (!p.m_IsHolding) {
    if (current_ == &pickUp_ && pickUp_.gaveUp(now)) {
      givenUp_ = throwable_.object;
      throwable_ = {};
    }
    if (now - throwableAt_ > kGoalSeconds) {
      throwableAt_ = now;
      const BotGoal g = tasks_.throwable(c);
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
  if (dizzy && !enemyDizzy_) ++stats_.stunned;
  enemyDizzy_ = dizzy;
}

void PlayerBot::tick(float dt) {
  if (!player_) return;
  const Time* time = scene_.services().time;
  senses_.sense(time ? static_cast<float>(time->time()) : 0);
  pad_.beginFrame();
  BotContext c{scene_, senses_, pad_, routes_, steer_, tasks_, stats_, dt};
  const bool chased = senses_.chased();
  if (chased && !wasChased_) ++stats_.chased;
  wasChased_ = chased;
  countStun();
  BotBehaviour* next = choose(c);
  if (next != current_) {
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
