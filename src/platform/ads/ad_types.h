#pragma once
// Shared vocabulary of the two ad SDKs: error codes (their names go into log
// lines), show outcomes, banner positions, the info records the mediation SDK
// hands its handlers, checked listener handles and event streams.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace nl {

/// Why the engine ad SDK could not initialise.
enum class EngineAdsInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
/// Why a placement did not load.
enum class EngineAdsLoadError {
  Unknown,
  Initialize,
  InternalError,
  InvalidArgument,
  NoFill,
  Timeout
};
/// Why a placement could not be shown.
enum class EngineAdsShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Unknown,
};
/// How a show ended: closed early, watched to the end, or unknown.
enum class ShowCompletionState { Skipped, Completed, Unknown };

/// Banner positions, in the order scene files give them (0 to 6).
enum class BannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
  Center,
};

std::string_view nameOf(EngineAdsInitError e);
std::string_view nameOf(EngineAdsLoadError e);
std::string_view nameOf(EngineAdsShowError e);
std::string_view nameOf(ShowCompletionState s);

/// Error record of the mediation SDK's failure events.
struct MediationErrorInfo {
  int code = 0;
  std::string message;
};
/// What the mediation SDK tells about a shown or loaded ad.
struct MediationAdInfo {
  std::string networkName;
  std::string placement;
  double revenue = 0;  ///< Estimated revenue of one impression (currency units). [>= 0]
};
/// The reward a mediation rewarded ad grants.
struct MediationReward {
  std::string label;
  int amount = 0;
};

/// A listener the SDK may call later, checked against its owner's lifetime so
/// that a late callback finds "gone" instead of a freed object.
template <class L>
class ListenerHandle {
 public:
  ListenerHandle() = default;
  ListenerHandle(L& listener, const LifetimeToken& owner)
      : target_(&listener), alive_(owner.watch()) {}
  L* get() const { return alive_.expired() ? nullptr : target_; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  L* target_ = nullptr;
  std::weak_ptr<const void> alive_;
};

/// An SDK event stream with subscribe and unsubscribe. A subscription may name
/// the lifetime of its owner: once that ends the handler is never called.
/// Raised by the SDKs on the main thread only.
template <class... A>
class AdEvent {
 public:
  using Handler = std::function<void(A...)>;

  /// Returns the id that unsubscribes (never 0).
  int subscribe(Handler fn, std::weak_ptr<const void> owner = {}) {
    const int id = nextId_++;
    // An owner given at all is watched; an empty one means "no owner".
    const bool watched = !owner.expired();
    subs_.push_back({id, std::move(fn), std::move(owner), watched});
    return id;
  }
  void unsubscribe(int id) {
    std::erase_if(subs_, [id](const Sub& s) { return s.id == id; });
  }
  /// Live subscriptions (those of owners that are gone are left out).
  std::size_t count() const {
    return static_cast<std::size_t>(std::count_if(
        subs_.begin(), subs_.end(), [](const Sub& s) { return !s.watched || !s.owner.expired(); }));
  }
  /// Calls every live handler in subscription order. A handler may subscribe
  /// or unsubscribe; one removed during the call is not called afterwards.
  void raise(A... args) {
    std::erase_if(subs_, [](const Sub& s) { return s.watched && s.owner.expired(); });
    std::vector<int> ids;
    ids.reserve(subs_.size());
    for (const Sub& s : subs_) ids.push_back(s.id);
    for (int id : ids) {
      auto it = std::find_if(subs_.begin(), subs_.end(), [id](const Sub& s) { return s.id == id; });
      if (it == subs_.end() || (it->watched && it->owner.expired())) continue;
      Handler fn = it->fn;  // the handler may unsubscribe itself
      fn(args...);
    }
  }

 private:
  struct Sub {
    int id;
    Handler fn;
    std::weak_ptr<const void> owner;
    bool watched;
  };
  std::vector<Sub> subs_;
  int nextId_ = 1;
};

}  // namespace nl
