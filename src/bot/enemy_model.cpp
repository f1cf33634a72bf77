#include "bot/enemy_model.h"

#include <algorithm>
#include <cmath>

#include "bot/bot_behaviour.h"
#include "bot/bot_senses.h"
#include "bot/route_planner.h"
#include "enemy/enemy_control.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace nl {

namespace {

constexpr float kPaceSeconds = 0.4f;  // its pace is measured over this long
constexpr float kStale = 1.5f;        // notices farther apart tell no pace
constexpr float kGuessSeconds = 0.5f;
constexpr float kOnWay = 30.0f;  // degrees its heading may stray from the way guessed
constexpr float kLeg = 0.7f;     // the first leg of a way counts from this far on

Vec2 flat(const Vec3& v) {
  return {v.x, v.z};
}

/// Heading of the way's first leg from its start, or nothing when it is too short.
bool firstLeg(const std::vector<Vec3>& way, Vec2& dir) {
  if (way.empty()) return false;
  const Vec2 from = flat(way.front());
  for (std::size_t i = 1; i < way.size(); ++i) {
    const Vec2 d = flat(way[i]) - from;
    if (glm::length(d) >= kLeg) {
      dir = glm::normalize(d);
      return true;
    }
  }
  return false;
}

/// How far down the way its point nearest `p` lies; `off` is how far `p` is from it.
float nearestAlong(const std::vector<Vec3>& way, const Vec3& p, float& off) {
  float along = 0, best = 0;
  off = 1e9f;
  const Vec2 q = flat(p);
  for (std::size_t i = 1; i < way.size(); ++i) {
    const Vec2 a = flat(way[i - 1]), b = flat(way[i]);
    const Vec2 ab = b - a;
    const float len = glm::length(ab);
    const float t = len > 1e-4f ? std::clamp(glm::dot(q - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
    const float d = glm::distance(q, a + ab * t);
    if (d < off) {
      off = d;
      best = along + t * len;
    }
    along += len;
  }
  return best;
}

}  // namespace

void EnemyModel::attach(Scene& scene) {
  *this = {};
  // The patrol is the house's, set in its data; a player learns it by watching.
  GameObject* enemy = scene.findWithTag("Enemy");
  const EnemyControl* control = enemy ? enemy->getComponent<EnemyControl>() : nullptr;
  if (!control) return;
  for (const GameObject* p : control->waypoints)
    if (p) patrol_.push_back(p->transform().position());
}

void EnemyModel::update(BotContext& c) {
  const EnemyNotice& e = c.senses.enemy();
  const float now = c.senses.now();
  if (!e.known || e.noticedAt < now) return;
  known_ = true;
  at_ = e.position;
  noticedAt_ = now;
  if (now - sampledAt_ < kPaceSeconds) return;
  velocity_ = now - sampledAt_ < kStale ? (at_ - sampleAt_) / (now - sampledAt_) : Vec3(0);
  velocity_.y = 0;
  sampleAt_ = at_;
  sampledAt_ = now;
  const float pace = glm::length(velocity_);
  // A chase runs at 5 m/s and follows the player, not the patrol.
  walking_ = pace > 0.8f && pace < 3.5f && !c.senses.chased();
  if (!walking_) {
    target_ = -1;
    way_.clear();
    return;
  }
  // Still on the way guessed? Its heading says so.
  bool onWay = false;
  if (target_ >= 0 && way_.size() > 1) {
    // Where on the way it is now: the forecast starts from there.
    float off = 0;
    const float gone = nearestAlong(way_, at_, off);
    const Vec2 d = flat(alongWay(way_, gone + 1.0f)) - flat(alongWay(way_, gone));
    if (off < 1.5f && glm::length(d) > 0.2f) {
      wayAt_ = now - gone / kWalk;
      onWay = glm::dot(glm::normalize(d), glm::normalize(flat(velocity_))) >
              std::cos(glm::radians(kOnWay));
    } else if (off < 1.5f && gone > 0.5f) {
      onWay = true;  // at its end: about to stand there
    }
  }
  if (!onWay && now - guessedAt_ > kGuessSeconds) guessTarget(c);
}

void EnemyModel::guessTarget(BotContext& c) {
  const float now = c.senses.now();
  guessedAt_ = now;
  target_ = -1;
  way_.clear();
  const std::optional<Vec3> from = c.routes.ground(at_ - Vec3(0, 0.9f, 0), 2.0f);
  if (!from) return;
  const Vec2 heading = glm::normalize(flat(velocity_));
  float best = std::cos(glm::radians(kOnWay));
  for (std::size_t i = 0; i < patrol_.size(); ++i) {
    if (glm::distance(flat(patrol_[i]), flat(at_)) < 0.8f) continue;
    const std::optional<RoutePath> path = c.routes.path(*from, patrol_[i], 2.0f);
    std::vector<Vec3> way;
    if (path && path->complete && path->points.size() > 1) {
      way = path->points;
    } else {
      way = {*from, patrol_[i]};
    }
    Vec2 dir;
    if (!firstLeg(way, dir)) continue;
    const float cosine = glm::dot(dir, heading);
    if (cosine <= best) continue;
    best = cosine;
    target_ = static_cast<int>(i);
    way_ = std::move(way);
  }
  if (target_ < 0) return;
  // Centre height, as it is noticed.
  const float lift = at_.y - from->y;
  for (Vec3& p : way_) p.y += lift;
  way_.front() = at_;
  wayFrom_ = at_;
  wayAt_ = now;
}

Vec3 EnemyModel::expected(float now, float ahead) const {
  if (!known_) return at_;
  const float when = now + ahead;
  if (walking_ && target_ >= 0 && !way_.empty())
    return alongWay(way_, kWalk * std::max(0.0f, when - wayAt_));
  // Walking where no patrol point lies ahead: on a little way, no more.
  if (walking_) return at_ + velocity_ * std::min(when - noticedAt_, 1.0f);
  return at_;
}

}  // namespace nl
