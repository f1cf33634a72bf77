/*
 * Turns the engine SDK's error codes and show outcomes into fixed upper-case names for log lines.
 * The returned views point at string literals, so they stay valid for the whole run. The switches
 * have no default branch, which lets a compiler warn when a new enumerator lacks a name.
 */
#include "platform/ads/ad_types.h"

namespace nl {

std::string_view nameOf(EngineAdsInitError e) {
  switch (e) {
    case EngineAdsInitError::InternalError:
      return "INTERNAL_ERROR";
    case EngineAdsInitError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case EngineAdsInitError::AdBlockerDetected:
      return "AD_BLOCKER_DETECTED";
    case EngineAdsInitError::Unknown:
      break;
  }
  // Reached by Unknown and by a number cast to the enum that matches no enumerator.
  return "UNKNOWN";
}

std::string_view nameOf(EngineAdsLoadError e) {
  switch (e) {
    // The text is not just the enumerator in capitals: Initialize is logged as INITIALIZE_FAILED.
    case EngineAdsLoadError::Initialize:
      return "INITIALIZE_FAILED";
    case EngineAdsLoadError::InternalError:
      return "INTERNAL_ERROR";
    case EngineAdsLoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case EngineAdsLoadError::NoFill:
      return "NO_FILL";
    case EngineAdsLoadError::Timeout:
      return "TIMEOUT";
    case EngineAdsLoadError::Unknown:
      break;
  }
  return "UNKNOWN";
}

std::string_view nameOf(EngineAdsShowError e) {
  switch (e) {
    case EngineAdsShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case EngineAdsShowError::NotReady:
      return "NOT_READY";
    case EngineAdsShowError::VideoPlayerError:
      return "VIDEO_PLAYER_ERROR";
    case EngineAdsShowError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case EngineAdsShowError::NoConnection:
      return "NO_CONNECTION";
    case EngineAdsShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case EngineAdsShowError::InternalError:
      return "INTERNAL_ERROR";
    case EngineAdsShowError::Unknown:
      break;
  }
  return "UNKNOWN";
}

std::string_view nameOf(ShowCompletionState s) {
  switch (s) {
    case ShowCompletionState::Skipped:
      return "SKIPPED";
    case ShowCompletionState::Completed:
      return "COMPLETED";
    // Leaves the switch for the shared fallback, so the function returns a name on every path.
    case ShowCompletionState::Unknown:
      break;
  }
  return "UNKNOWN";
}

}  // namespace nl
