#pragma once
// Headless runs of the menus with the real ad service over the scripted ad
// SDKs, an application to quit, and the class-wide values reset around each
// test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_components.h"
#include "ads/ad_manager.h"
#include "enemy/enemy_components.h"
#include "menus/control_type_script.h"
#include "menus/main_menu_script.h"
#include "platform/ads/scripted_ads.h"
#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/ui/button.h"
#include "platform/ui/operation_binding.h"
#include "support/playthrough/playthrough.h"
#include "support/scripted_ad_settings.h"

namespace nl {

struct MenusTest : ::testing::Test {
  // Declared first: the SDKs outlive every scene that subscribed to them.
  ScriptedAds ads{scriptedAdSettings()};
  Application app{AppOptions{}, nullptr};
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play{options()};

  static Playthrough::Options options(std::uint64_t seed = 1) {
    Playthrough::Options o;
    o.seed = seed;
    o.registerExtra = [](ComponentRegistry& r) { registerAdComponents(r); };
    return o;
  }

  MenusTest() {
    reset();
    play.services().ads = &ads.services();
    play.services().app = &app;
    play.engine().addSubsystem(ads);
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
  }
  ~MenusTest() override { reset(); }
  static void reset() {
    MainMenuScript::levelToLoad = 0;
    ControlTypeScript::controlType = 0;
    ADManager::adsSwitchedOff = false;
  }

  /// Starts the ad service from a start scene of its own, as the game does.
  void startAds() {
    play.addScene("AdStart",
                  "[[object]]\nname = \"ADManager\"\n  [[object.component]]\n"
                  "  type = \"ADManager\"\n");
    ASSERT_EQ(play.load("AdStart"), "");
    play.frames(1);
    ASSERT_NE(ADManager::instance, nullptr);
  }
  /// Loads a scene and runs its first frame.
  void open(std::string_view scene) {
    ASSERT_EQ(play.load(scene), "");
    play.frames(1);
  }
  /// Runs until the active scene is `name`.
  bool reach(std::string_view name, float maxSeconds) {
    return play.runUntil([&] { return play.scene().name() == name; }, maxSeconds);
  }
  Button* button(std::string_view path) const { return play.get<Button>(path); }
  /// A button is "marked" (current choice or available level) by its first child.
  static bool marked(const Button* b) { return firstChildShown(b->gameObject()); }
  int interstitials() { return ads.engine().count("show Interstitial_Android"); }
};

}  // namespace nl
