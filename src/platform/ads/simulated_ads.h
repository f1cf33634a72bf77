#pragma once
// Both ad SDKs, simulated for runs of the game: loads succeed or fail after a
// latency (by the fill rates of the settings), a show opens the game's own
// advertisement panel with a countdown and a skip/close button, banners are
// strips at the screen edge. Every callback and event is delivered by the
// frame tick on the main thread. Identifiers and the key are never logged.
//
//   SimulatedAds ads(engine.services(), settings);  // after UI and scenes exist
//   engine.addSubsystem(ads);
//   engine.services().ads = &ads.services();

#include <memory>

#include "platform/ads/ad_services.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/main_thread_queue.h"
#include "platform/core/engine.h"

namespace nl {

class AdPanel;
class Button;
struct Services;

class SimulatedAds : public Subsystem {
 public:
  SimulatedAds(Services& services, AdSettings settings);
  ~SimulatedAds() override;
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  AdServices& services() { return *adServices_; }
  EngineAds& engine();
  MediationAds& mediation();
  const AdSettings& settings() const { return settings_; }

  /// Delivers due callbacks and runs the open advertisement's countdown.
  void beginFrame() override;

  /// An advertisement covers the screen.
  [[nodiscard]] bool showing() const;
  /// The panel's skip/close button while it is offered (tests, bots), else null.
  [[nodiscard]] Button* panelButton() const;
  [[nodiscard]] const AdPanel& panel() const { return *panel_; }
  /// Callbacks waiting for their time.
  [[nodiscard]] std::size_t pending() const { return queue_.pending(); }

 private:
  class EngineSdk;
  class MediationSdk;
  struct Show;
  friend class EngineSdk;
  friend class MediationSdk;

  [[nodiscard]] double now() const;
  /// A fill draw: true with probability `rate`.
  bool fills(float rate);
  void openShow(std::unique_ptr<Show> show);
  void updateShow();
  void closeShow();

  Services& services_;
  AdSettings settings_;
  MainThreadQueue queue_;
  std::unique_ptr<AdPanel> panel_;
  std::unique_ptr<EngineSdk> engine_;
  std::unique_ptr<MediationSdk> mediation_;
  std::unique_ptr<AdServices> adServices_;
  std::unique_ptr<Show> show_;
  unsigned long long rng_;
};

}  // namespace nl
