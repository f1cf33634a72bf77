#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_ui/sound_contr.h"
#include "level_ui/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/store/key_value_store.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

// The test house as a person would play it: it loads without a complaint,
// the first-run settings make look and sound work, and the player walks,
// runs, hears music, pauses in the options window and restarts.
TEST(TestHouseTest, PlaysFromAFreshDataFolder) {
  Playthrough play;
  std::vector<std::string> problems;
  log::Listener listen([&](log::Level level, std::string_view line) {
    if (level >= log::Level::Warn) problems.emplace_back(line);
  });
  ASSERT_EQ(play.load("1"), "");
  play.frames(30);
  EXPECT_EQ(problems, std::vector<std::string>{});

  FirstPersonController* p = play.player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_LevelNumber, 1);
  EXPECT_FLOAT_EQ(p->m_MouseLook.XSensitivity, prefs::kFirstRunSensitivity);
  EXPECT_EQ(p->m_EffectsSource->volume(), 1);
  EXPECT_TRUE(p->m_MusicPlayer->audioSource->isPlaying());
  EXPECT_NE(play.find("Crate"), nullptr) << "the HUD's spawn made a crate";
  ASSERT_TRUE(p->m_Capsule->isGrounded());

  const Vec3 start = p->transform().position();
  ASSERT_TRUE(play.press("RunButton"));
  play.seconds(0.5f);
  ASSERT_TRUE(play.release("RunButton"));
  EXPECT_GT(glm::length(p->transform().position() - start), 2);
  EXPECT_LT(p->m_Stamina, 100);

  ASSERT_TRUE(play.click("HelpButton"));
  EXPECT_EQ(play.engine().time().timeScale(), 0);
  ASSERT_TRUE(play.click("CloseHelpButton"));
  ASSERT_TRUE(play.click("OptionsButton"));
  ASSERT_TRUE(play.click("RestartButton"));
  play.frames(2);
  EXPECT_EQ(play.engine().time().timeScale(), 1);
  EXPECT_EQ(play.scene().name(), "1");
  EXPECT_LT(glm::length(play.player()->transform().position() - start), 0.05f);
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
}  // namespace nl
