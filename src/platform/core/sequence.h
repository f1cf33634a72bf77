#pragma once
// Timed sequences as C++20 coroutines. A sequence belongs to one component:
//
//   Sequence StunSequence() {
//     dizzy = true;
//     co_await WaitSeconds{4};
//     dizzy = false;
//   }
//   startSequence(StunSequence());
//
// Waits keep an absolute end time in game time, so time scale 0 holds them.

#include <coroutine>
#include <cstdint>
#include <memory>

namespace nl {

class SequenceRunner;

/// Resume after `seconds` of game time.
struct WaitSeconds {
  float seconds;  ///< [Limit: >= 0]
};
/// Resume on the next frame.
struct NextFrame {};

class Sequence {
 public:
  struct promise_type {
    double resumeAt = 0;     ///< Game time at which the wait ends.
    bool waitFrame = false;  ///< Waiting for the next frame instead.
    std::int64_t frameAsked = 0;
    SequenceRunner* runner = nullptr;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(NextFrame);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

/// Identifies a running sequence; 0 is "none".
struct SequenceHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace nl
