#pragma once
// A headless run with the scripted ad SDKs: the ad service made by a start
// scene of its own, kept across loads, and a log of every line written.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_components.h"
#include "ads/ad_manager.h"
#include "level_ui/level_advertising.h"
#include "platform/ads/scripted_ads.h"
#include "platform/core/log.h"
#include "support/playthrough/playthrough.h"
#include "support/scripted_ad_settings.h"

namespace nl {

inline constexpr std::string_view kAdStart = R"(
[[object]]
name = "ADManager"
  [[object.component]]
  type = "ADManager"
)";

inline constexpr std::string_view kStandIn = "[[object]]\nname = \"StandIn\"\n";

struct AdsTest : ::testing::Test {
  // Declared first: the SDKs outlive every scene that subscribed to them.
  ScriptedAds ads{scriptedAdSettings()};
  Playthrough play{options()};
  std::vector<std::string> lines;
  log::Listener listener{[this](log::Level, std::string_view l) { lines.emplace_back(l); }};

  static Playthrough::Options options() {
    Playthrough::Options o;
    o.registerExtra = [](ComponentRegistry& r) { registerAdComponents(r); };
    return o;
  }

  AdsTest() {
    ADManager::adsSwitchedOff = false;
    play.services().ads = &ads.services();
    play.engine().addSubsystem(ads);
    play.addScene("AdStart", kAdStart);
    play.addScene("MainMenu", kStandIn);
    play.addScene("Loading", kStandIn);
  }
  ~AdsTest() override {
    setLevelAdvertising(nullptr);
    ADManager::adsSwitchedOff = false;
  }

  /// Loads the start scene and runs its start-up; returns the service.
  ADManager& startService() {
    EXPECT_EQ(play.load("AdStart"), "");
    play.frames(1);
    EXPECT_NE(ADManager::instance, nullptr);
    return *ADManager::instance;
  }
  ScriptedEngineAds& engine() { return ads.engine(); }
  ScriptedMediationAds& mediation() { return ads.mediation(); }
  bool logged(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

}  // namespace nl
