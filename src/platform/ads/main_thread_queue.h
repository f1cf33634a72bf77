#pragma once
// Where SDK callbacks wait for the main thread. A real SDK reports from its
// own threads; whatever it reports is posted here (from any thread) and run
// by the SDK's frame tick, so game code only ever sees the main thread.

#include <functional>
#include <mutex>
#include <vector>

namespace nl {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  /// Any thread: runs `task` at the first drain at or after `due` (s on the drain clock).
  void post(Task task, double due = 0);
  /// Main thread: runs the tasks that are due, in the order they fall due
  /// (then in posting order). Tasks posted while draining wait for the next drain.
  void drain(double now);
  [[nodiscard]] std::size_t pending() const;
  void clear();

 private:
  struct Entry {
    double due;
    unsigned long long order;
    Task task;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  unsigned long long nextOrder_ = 0;
};

}  // namespace nl
