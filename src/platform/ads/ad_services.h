#pragma once
// What services().ads points at: the two ad SDKs of the run and their
// settings. Made by the simulated SDKs (a run of the game) or the scripted
// double (tests); the maker owns it.

#include "platform/ads/ad_settings.h"
#include "platform/ads/engine_ads.h"
#include "platform/ads/mediation_ads.h"

namespace nl {

class AdServices {
 public:
  AdServices(EngineAds& engine, MediationAds& mediation, const AdSettings& settings)
      : engine_(engine), mediation_(mediation), settings_(settings) {}
  AdServices(const AdServices&) = delete;
  AdServices& operator=(const AdServices&) = delete;

  EngineAds& engine() const { return engine_; }
  MediationAds& mediation() const { return mediation_; }
  const AdSettings& settings() const { return settings_; }

 private:
  EngineAds& engine_;
  MediationAds& mediation_;
  const AdSettings& settings_;
};

}  // namespace nl
