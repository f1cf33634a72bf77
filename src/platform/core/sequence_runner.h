#pragma once
// Runs the timed sequences of one scene between frames.

#include <cstdint>
#include <vector>

#include "platform/core/sequence.h"

namespace nl {

class Component;
class Time;

class SequenceRunner {
 public:
  explicit SequenceRunner(const Time& time) : time_(time) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  /// Runs the first step at once; returns a handle unless it already finished.
  SequenceHandle start(Component& owner, Sequence sequence);
  /// Stops a sequence; a stale or finished handle is ignored. Clears the handle.
  void stop(SequenceHandle& handle);
  void stopAll(const Component& owner);
  bool running(SequenceHandle handle) const;
  /// Hands the owner's sequences to another runner (an object changing scenes).
  void moveAll(const Component& owner, SequenceRunner& other);
  /// Resumes every sequence whose wait is over.
  void resumeDue();
  int count() const;

  const Time& time() const { return time_; }

 private:
  struct Entry {
    std::uint64_t id;
    const Component* owner;
    Sequence::Handle handle;
    bool dead = false;
  };
  void resume(Entry& e);
  void sweep();

  const Time& time_;
  std::vector<Entry> entries_;
  int depth_ = 0;  ///< Nesting of resumes; dead entries are freed at depth 0.
};

}  // namespace nl
