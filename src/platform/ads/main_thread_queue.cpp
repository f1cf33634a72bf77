/*
 * Holds tasks with a due time under a mutex and runs the due ones on the thread that calls drain.
 */
#include "platform/ads/main_thread_queue.h"

#include <algorithm>

namespace nl {

void MainThreadQueue::post(Task task, double due) {
  std::lock_guard lock(mutex_);
  entries_.push_back({due, nextOrder_++, std::move(task)});
}

void MainThreadQueue::drain(double now) {
  std::vector<Entry> ready;
  {
    std::lock_guard lock(mutex_);
    // Due entries move to the back: with now 2 and due times 1, 3, 2, the 3 stays and 1, 2 are
    // taken.
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [now](const Entry& e) { return e.due > now; });
    ready.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
    entries_.erase(split, entries_.end());
  }
  std::sort(ready.begin(), ready.end(), [](const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Run outside the lock: a task may post more.
  for (Entry& e : ready) e.task();
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

// Drops waiting tasks unrun; those a running drain has already taken still run.
void MainThreadQueue::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace nl
