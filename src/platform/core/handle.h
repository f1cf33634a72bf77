#pragma once
// Checked handles: anything that may outlive its target (a scheduled call, an
// ad callback, a sequence) holds a Ref, so a late call finds "gone" instead
// of a dangling pointer.

#include <memory>

namespace nl {

/// Owned by an engine object; expires when the object is destroyed.
class LifetimeToken {
 public:
  LifetimeToken() : alive_(std::make_shared<char>(0)) {}
  LifetimeToken(const LifetimeToken&) : alive_(std::make_shared<char>(0)) {}
  LifetimeToken& operator=(const LifetimeToken&) { return *this; }
  std::weak_ptr<const void> watch() const { return alive_; }
  /// Expires every Ref at once (called when the object is being destroyed).
  void expire() { alive_.reset(); }

 private:
  std::shared_ptr<char> alive_;
};

/// A non-owning link that knows whether its target still exists.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target)  // NOLINT(google-explicit-constructor): a Ref reads like a pointer
      : target_(target),
        alive_(target ? target->lifetime().watch() : std::weak_ptr<const void>()) {}

  T* get() const { return alive_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> alive_;
};

}  // namespace nl
