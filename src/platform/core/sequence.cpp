/*
 * Runs coroutines step by step on game time. start takes over the coroutine frame, links its
 * promise to the runner and resumes it; a co_await then records in the promise when it may go on,
 * and resumeDue resumes those that are ready. Stopped or finished entries are only marked dead at
 * first, and sweep frees them once the runner has no resume in progress.
 */
#include "platform/core/sequence.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/sequence_runner.h"
#include "platform/core/time.h"

namespace nl {

void Sequence::promise_type::unhandled_exception() noexcept {
  // Sequences must not throw; a throw is a programming error we cannot continue from.
  log::error("a timed sequence threw an exception");
  std::abort();
}

// At time 10, a wait of 4 gives resumeAt 14. A zero or negative wait still lasts until the next
// frame, because resumeDue checks frameAsked first.
std::suspend_always Sequence::promise_type::await_transform(WaitSeconds w) {
  waitFrame = false;
  resumeAt = runner->time().time() + std::max(0.0f, w.seconds);
  frameAsked = runner->time().frameCount();
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(NextFrame) {
  waitFrame = true;
  frameAsked = runner->time().frameCount();
  return {};
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

// A sequence that was never handed to a runner still owns its coroutine frame and frees it here.
Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

SequenceRunner::~SequenceRunner() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

SequenceHandle SequenceRunner::start(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return {};
  // Must be set before the first resume, since the waits read the clock through it.
  h.promise().runner = this;
  // Ids are unique across runners, so a handle stays valid when its owner changes scenes.
  static std::uint64_t nextId = 1;
  const std::uint64_t id = nextId++;
  entries_.push_back({id, &owner, h});
  resume(entries_.back());
  sweep();
  return running(SequenceHandle{id}) ? SequenceHandle{id} : SequenceHandle{};
}

void SequenceRunner::resume(Entry& e) {
  // Copy what we need: resuming may start sequences and grow the vector.
  const Sequence::Handle h = e.handle;
  const std::uint64_t id = e.id;
  ++depth_;
  h.resume();
  --depth_;
  if (h.done()) {
    for (Entry& x : entries_)
      if (x.id == id) x.dead = true;
  }
}

void SequenceRunner::sweep() {
  // A sequence may stop itself from its own body, and destroying a coroutine that is not suspended
  // is undefined behaviour. The dead entry waits for the outermost sweep.
  if (depth_ > 0) return;
  for (Entry& e : entries_)
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void SequenceRunner::stop(SequenceHandle& handle) {
  for (Entry& e : entries_)
    if (e.id == handle.id) e.dead = true;
  handle = {};
  sweep();
}

void SequenceRunner::stopAll(const Component& owner) {
  for (Entry& e : entries_)
    if (e.owner == &owner) e.dead = true;
  sweep();
}

void SequenceRunner::moveAll(const Component& owner, SequenceRunner& other) {
  for (Entry& e : entries_) {
    if (e.owner != &owner || e.dead) continue;
    e.handle.promise().runner = &other;
    other.entries_.push_back({e.id, e.owner, e.handle});
    // Emptied so that sweep drops this entry without destroying the coroutine frame, which the
    // other runner now owns.
    e.handle = {};
    e.dead = true;
  }
  sweep();
}

bool SequenceRunner::running(SequenceHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == handle.id && !e.dead; });
}

int SequenceRunner::count() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void SequenceRunner::resumeDue() {
  if (time_.timeScale() <= 0) return;
  const double now = time_.time();
  const std::int64_t frame = time_.frameCount();
  // Only sequences that exist now; ones started during this pass wait a frame.
  std::vector<std::uint64_t> ids;
  ids.reserve(entries_.size());
  for (const Entry& e : entries_) ids.push_back(e.id);
  for (std::uint64_t id : ids) {
    // Looked up by id each time, as an earlier resume may have reallocated the entries or stopped
    // this one.
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || it->dead) continue;
    const auto& p = it->handle.promise();
    if (p.frameAsked >= frame) continue;
    if (!p.waitFrame && now + 1e-6 < p.resumeAt) continue;
    resume(*it);
  }
  sweep();
}

}  // namespace nl
