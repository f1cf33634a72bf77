#pragma once
// Scheduled calls of a component operation by name, once or repeating, in
// game time. Each entry holds a checked handle, so a call whose component is
// gone is dropped instead of reaching freed memory.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/handle.h"

namespace nl {

class Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}

  /// `period` < 0 means once. An unknown operation is logged and ignored.
  void schedule(Component& target, std::string_view operation, float delay, float period);
  void cancel(const Component& target);
  /// Hands the target's calls to another scheduler (an object changing scenes).
  void moveAll(const Component& target, Scheduler& other);
  /// Runs the calls that are due, in the order they fall due.
  void runDue();
  int count() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    Ref<Component> target;
    const Component* key;
    const ComponentType::Operation* op;
    double dueAt;
    float period;
    std::int64_t frameAsked;
    std::uint64_t order;
  };
  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace nl
