/*
 * Turns named operations into timed entries and runs them in due order. schedule resolves the name
 * once and stamps the entry with game time and frame; runDue first moves the due entries out of
 * the list and then calls them, so a call may add entries without disturbing the scan.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace nl {

void Scheduler::schedule(Component& target, std::string_view operation, float delay, float period) {
  const ComponentType* type = target.type();
  const ComponentType::Operation* op = type ? type->findOperation(operation) : nullptr;
  if (!op || !op->call) {
    log::warn("scheduled call '{}' on '{}': no such operation", operation,
              target.gameObject().name());
    return;
  }
  entries_.push_back({Ref<Component>(&target), &target, op, time_.time() + std::max(0.0f, delay),
                      period, time_.frameCount(), nextOrder_++});
}

// Matching uses the raw key because the handle may already have expired, as it has when a scene
// retires a component.
void Scheduler::cancel(const Component& target) {
  std::erase_if(entries_, [&](const Entry& e) { return e.key == &target; });
}

void Scheduler::moveAll(const Component& target, Scheduler& other) {
  for (const Entry& e : entries_)
    if (e.key == &target) other.entries_.push_back(e);
  cancel(target);
}

void Scheduler::runDue() {
  if (time_.timeScale() <= 0) return;
  const double now = time_.time();
  const std::int64_t frame = time_.frameCount();
  std::vector<Entry> due;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->frameAsked < frame && it->dueAt <= now + 1e-6) {
      due.push_back(*it);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
  });
  for (Entry& e : due) {
    Component* c = e.target.get();
    if (!c) continue;
    if (e.period >= 0) {
      Entry next = e;
      // A zero period would spin; repeat at most once a frame.
      next.dueAt = e.dueAt + e.period;
      next.frameAsked = frame;
      next.order = nextOrder_++;
      // Queued before the call, so the operation can cancel its own repeat.
      entries_.push_back(next);
    }
    e.op->call(*c);
  }
}

}  // namespace nl
