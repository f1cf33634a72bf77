/*
 * Runs the level's on-screen controls inside a simulated playthrough and checks what the player
 * would notice. Each test calls start, which registers a scene built from text, loads it, runs two
 * frames and takes the UIController from the Canvas. The tests then aim, click or call the
 * controller directly, let frames pass, and read back widgets, time scale, stored preferences or
 * the current scene. The pointers they hold belong to the loaded scene, so they must be fetched
 * again after a reload. RunValues::levelToLoad lives outside the playthrough and is therefore
 * reset around every test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "level_ui/crosshair.h"
#include "level_ui/local_script.h"
#include "level_ui/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

// The smallest scene that can be loaded. It gives scene changes a destination whose name can be
// checked, without building a real menu or loading screen.
constexpr std::string_view kStandIn = "[[object]]\nname = \"StandIn\"\n";

struct UiTest : ::testing::Test {
  Playthrough play;
  UIController* ui = nullptr;

  void SetUp() override {
    RunValues::levelToLoad = 0;
    play.addScene("MainMenu", kStandIn);
    play.addScene("Loading", kStandIn);
  }
  void TearDown() override { RunValues::levelToLoad = 0; }

  // The assertions in here return only from this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE; otherwise a test would go on with a null ui.
  void start(std::string_view level, const std::string& scene = rooms::basicLevel()) {
    // Stored before the load, so the level starts with a known sensitivity.
    prefs::set(play.store(), prefs::kSensitivity, 10);
    play.addScene(level, scene);
    ASSERT_EQ(play.load(level), "");
    play.frames(2);
    ui = play.get<UIController>("Canvas");
    ASSERT_NE(ui, nullptr);
  }
  float timeScale() { return play.engine().time().timeScale(); }
};

// The aiming dot brightens while the look ray rests on something to take
// (a real probe hit), a door or a lock, and is gone while the player hides.
TEST_F(UiTest, CrosshairBrightensOnAProbeTarget) {
  // The box is 0.4 on a side around height 1.6, so it spans 1.4 to 1.8, and looking at its centre
  // leaves 0.2 to spare in every direction.
  const std::string target =
      "\n[[object]]\nname = \"Target\"\ntag = \"Pick\"\nposition = [0, 1.6, 2]\n"
      "  [[object.component]]\n  type = \"BoxCollider\"\n  size = [0.4, 0.4, 0.4]\n";
  // The door stands at x = -2, and the later look point at x = -3 lies beyond it, so the look
  // passes through the door's position.
  const std::string door =
      "\n[[object]]\nname = \"Door\"\nprefab = \"door\"\n"
      "position = [-2, 0, 0]\nrotation = [0, 90, 0]\n";
  ASSERT_NO_FATAL_FAILURE(start("4", rooms::basicLevel() + target + door));
  auto* dot = play.get<Crosshair>("Canvas/Crosshair");
  ASSERT_NE(dot, nullptr);
  const Image& image = *dot->gameObject().getComponent<Image>();
  play.lookAt(Vec3(0, 30, 0.5f));  // the sky: nothing in reach
  play.frames(2);
  EXPECT_FALSE(dot->onTarget());
  EXPECT_EQ(image.color, dot->idleColor);

  play.lookAt(Vec3(0, 1.6f, 2));
  play.frames(2);
  // A precondition: if the probe itself missed, the test stops here instead of blaming the
  // crosshair.
  ASSERT_TRUE(ui->pickButton->gameObject().activeSelf()) << "the probe sees the target";
  EXPECT_TRUE(dot->onTarget());
  EXPECT_EQ(image.color, dot->targetColor);
  // Were both colours the same, the two colour checks above would pass without the dot changing at
  // all.
  EXPECT_GT(dot->targetColor.a, dot->idleColor.a) << "brighter on a target";

  play.lookAt(Vec3(0, 30, 0.5f));
  play.frames(2);
  EXPECT_FALSE(dot->onTarget()) << "looked away";
  // A door ahead (its probe reaches farther than the pick's).
  play.lookAt(Vec3(-3, 1.2f, 0));
  play.frames(2);
  ASSERT_TRUE(ui->doorButton->activeSelf()) << "the door probe sees the door";
  EXPECT_TRUE(dot->onTarget());

  // The view still rests on the door, so only the window can account for the dot vanishing.
  ui->OpenOptionsWindow();
  play.frames(1);
  EXPECT_FALSE(image.enabled()) << "not through a pausing window";
  ui->CloseOptionsWindow();
  play.frames(1);
  EXPECT_TRUE(image.enabled());
  // The flag is set directly, so the room needs no bed. The options window is closed by now and
  // cannot be what hides the dot.
  play.player()->m_IsHidden = true;
  play.frames(1);
  EXPECT_FALSE(image.enabled()) << "nothing to aim at from a bed";
}

/// The keys of the keyboard column of the README's controls table.
std::set<std::string> readmeKeys() {
  std::ifstream in(std::string(NL_SOURCE_CONTENT_DIR) + "/../README.md");
  std::stringstream all;
  all << in.rdbuf();
  const std::string readme = all.str();
  const auto from = readme.find("## Controls");
  EXPECT_NE(from, std::string::npos) << "README has a controls table";
  std::set<std::string> keys;
  // Takes the section up to the next second-level heading. If there is none, find returns npos,
  // the count becomes huge and substr stops at the end of the text.
  std::istringstream lines(readme.substr(from, readme.find("\n## ", from + 1) - from));
  // The word boundaries keep the E of "Escape" from counting as the key E, and make "F10" one key
  // instead of F.
  const std::regex key(R"(\b([A-Z]|F[0-9]+|Space|Shift|Escape|Tab|mouse|arrow)\b)");
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    // The dashed separator row also begins with "| ", so it needs its own test.
    if (line.rfind("| ", 0) != 0 || line.find("---") != std::string::npos) continue;
    if (++rows == 1) continue;  // the header
    // The search starts at 1 to pass the leading bar. For "| Open | E | south |" a is 7 and b is
    // 11, so the cell is " E ".
    const auto a = line.find('|', 1), b = line.find('|', a + 1);
    const std::string keyboard = line.substr(a + 1, b - a - 1);
    for (std::sregex_iterator it(keyboard.begin(), keyboard.end(), key), end; it != end; ++it)
      keys.insert((*it)[1]);
  }
  // The header is counted too, so this asks for at least five rows of controls. A table that was
  // barely read would otherwise leave little to check.
  EXPECT_GT(rows, 5);
  return keys;
}

// The help window names every key of the README's controls table: the key
// names in English, and in every language the letters and function keys.
TEST_F(UiTest, HelpNamesEveryKeyOfTheReadme) {
  ASSERT_NO_FATAL_FAILURE(start("4"));
  const LocalScript* help = nullptr;
  // Other windows have a child called "Body" as well, so the parent's name decides.
  for (const auto& o : play.scene().objects()) {
    const Transform* parent = o->transform().parent();
    if (o->name() == "Body" && parent && parent->gameObject().name() == "HelpWindow")
      help = o->getComponent<LocalScript>();
  }
  ASSERT_NE(help, nullptr);
  const std::set<std::string> keys = readmeKeys();
  ASSERT_TRUE(keys.count("E") && keys.count("Escape")) << "the table was read";
  const std::string* languages[] = {
      &help->textLanguage0, &help->textLanguage1, &help->textLanguage2, &help->textLanguage3,
      &help->textLanguage4, &help->textLanguage5, &help->textLanguage6, &help->textLanguage7,
      &help->textLanguage8, &help->textLanguage9};
  for (const std::string& k : keys) {
    // The neighbours must not be ASCII letters or digits, so F1 is not found inside F10. Keys hold
    // only letters and digits and need no escaping in the pattern.
    const std::regex word("(^|[^A-Za-z0-9])" + k + "([^A-Za-z0-9]|$)", std::regex::icase);
    // The only names starting with F that readmeKeys can return are function keys. Longer names
    // such as Space may be translated, so they are looked for in language 0 alone.
    const bool everywhere = k.size() == 1 || k[0] == 'F';
    for (int i = 0; i < 10; ++i) {
      if (i > 0 && !everywhere) continue;
      EXPECT_TRUE(std::regex_search(*languages[i], word)) << "language " << i << " lacks " << k;
    }
  }
}

TEST_F(UiTest, LevelStartHidesTransientWidgetsFindsPlayerAndFillsFoodCounter) {
  ASSERT_NO_FATAL_FAILURE(start("4"));
  ASSERT_NE(ui->player, nullptr);
  EXPECT_EQ(ui->player, play.player());
  for (GameObject* o : {ui->optionsWindow, ui->tasksWindow, ui->helpWindow, ui->unHideButton,
                        ui->hideButton, ui->eatButton, ui->gameOverWindow, ui->winWindow,
                        ui->doorButton, ui->itemIcon, ui->keyIcon, ui->openLockButton,
                        &ui->pickButton->gameObject(), ui->activateButton, ui->disActivateButton})
    EXPECT_FALSE(o->activeSelf()) << o->name();
  for (GameObject* o : {ui->hudElement1, ui->hudElement2, ui->hudElement3, ui->hudElement4,
                        ui->hudElement5, ui->hudElement6, ui->hudElement7})
    EXPECT_TRUE(o->activeSelf()) << o->name() << ": play-time controls stay";
  EXPECT_EQ(ui->foodCountText->text, "0");
  // Found before the windows were hidden, although two sit inside them.
  EXPECT_NE(ui->ghostModeButtonStartTasks, nullptr);
  EXPECT_NE(ui->ghostModeButtonSettings, nullptr);
  EXPECT_NE(ui->ghostModeButtonTasks, nullptr);

  ASSERT_NE(play.find("Canvas/StartNotice"), nullptr);
  // With the two frames from start this is still short of 6 s; the further second below takes it
  // to about 6.5 s.
  play.seconds(5.5f);
  EXPECT_NE(play.find("Canvas/StartNotice"), nullptr);
  play.seconds(1);
  EXPECT_EQ(play.find("Canvas/StartNotice"), nullptr) << "gone 6 s after level start";
}

// The spawned object is made at creation, so level start already finds a
// player that the spawn made.
TEST_F(UiTest, SpawnedObjectExistsBeforeLevelStart) {
  // An untagged "Player" only stands in as the target of the HUD's run button.
  ASSERT_NO_FATAL_FAILURE(start("5", std::string(rooms::kFloor) + R"(
[[object]]
name = "Player"

[[object]]
name = "SpawnPoint"
position = [2, 0.92, 3]
rotation = [0, 90, 0]

[[object]]
name = "Canvas"
prefab = "level_hud"
  [[object.set]]
  type = "UIController"
  spawnTemplate = "player"
  spawnPoint = "SpawnPoint"
)"));
  ASSERT_NE(ui->player, nullptr);
  // Frames have already run since the spawn, so the position is compared with a tolerance.
  EXPECT_NEAR(glm::length(ui->player->transform().position() - Vec3(2, 0.92f, 3)), 0, 0.1f);
  EXPECT_EQ(ui->player->m_LevelNumber, 5);
}

TEST_F(UiTest, WindowsPauseAndResume) {
  ASSERT_NO_FATAL_FAILURE(start("3"));
  struct Case {
    const char* open;
    const char* close;
    // A pointer to member, so the table names a window without needing a controller; ui->*c.window
    // picks the object.
    GameObject* UIController::*window;
  } const cases[] = {
      {"OpenOptionsWindow", "CloseOptionsWindow", &UIController::optionsWindow},
      {"OpenCurrentTasksWindow", "CloseTasks", &UIController::tasksWindow},
      {"OpenHelpWindow", "CloseHelpWindow", &UIController::helpWindow},
  };
  // The operations are looked up by name, so the test also fails if one is no longer registered
  // under that name.
  const ComponentType& type = *ui->type();
  for (const Case& c : cases) {
    type.findOperation(c.open)->call(*ui);
    EXPECT_TRUE((ui->*c.window)->activeSelf()) << c.open;
    EXPECT_EQ(timeScale(), 0) << c.open;
    type.findOperation(c.close)->call(*ui);
    EXPECT_FALSE((ui->*c.window)->activeSelf()) << c.close;
    EXPECT_EQ(timeScale(), 1) << c.close;
  }

  // Help or tasks opened from the options window return to it, still paused;
  // only closing the last window resumes.
  for (const Case& c : {cases[1], cases[2]}) {
    // The first case is the options window itself, so only the other two are nested. The time
    // scale must stay 0 after the inner close and return to 1 after the outer one.
    ui->OpenOptionsWindow();
    type.findOperation(c.open)->call(*ui);
    type.findOperation(c.close)->call(*ui);
    EXPECT_EQ(timeScale(), 0) << c.close;
    EXPECT_TRUE(ui->optionsWindow->activeSelf()) << c.close;
    ui->CloseOptionsWindow();
    EXPECT_EQ(timeScale(), 1) << c.close;
  }
}

TEST_F(UiTest, UnderAWindowNeitherMovementNorLookReachesThePlayer) {
  ASSERT_NO_FATAL_FAILURE(start("3"));
  FirstPersonController* p = play.player();
  ASSERT_TRUE(play.click("OptionsButton"));
  ASSERT_EQ(timeScale(), 0);
  // Copies, not references, so they keep the pose from before the input.
  const Vec3 at = p->transform().position();
  const Quat facing = p->transform().rotation();
  play.holdAxis("Vertical", 1);
  play.holdSwipe({20, 0});
  play.seconds(1);
  EXPECT_EQ(p->transform().position(), at);
  EXPECT_EQ(p->transform().rotation(), facing) << "the window takes the look input";
  // Only the swipe is released. The forward axis stays held, so the walk after closing proves that
  // input was present all along and that the window had stopped it.
  play.holdSwipe({0, 0});
  ASSERT_TRUE(play.click("CloseOptionsButton"));
  play.seconds(0.5f);
  EXPECT_GT(glm::length(p->transform().position() - at), 1);
}

TEST_F(UiTest, OpeningAndClosingOptionsStoresTheThreeSliders) {
  ASSERT_NO_FATAL_FAILURE(start("3"));
  KeyValueStore& store = play.store();
  // Values the sliders do not show, so a store that skipped unchanged sliders
  // fails.
  for (bool open : {true, false}) {
    // Written anew in each round, the second time with the window already open, so opening and
    // closing must each store the sliders by themselves.
    prefs::set(store, prefs::kSensitivity, 33);
    prefs::set(store, prefs::kVolume, 0.1f);
    prefs::set(store, prefs::kMusicVolume, 0.2f);
    if (open)
      ASSERT_TRUE(play.click("OptionsButton"));
    else
      ASSERT_TRUE(play.click("CloseOptionsButton"));
    EXPECT_EQ(prefs::get(store, prefs::kSensitivity), ui->sensitivitySlider->value());
    EXPECT_EQ(prefs::get(store, prefs::kVolume), ui->volumeSlider->value());
    EXPECT_EQ(prefs::get(store, prefs::kMusicVolume), ui->musicVolumeSlider->value());
  }

  // A changed slider reaches the look and both sources.
  ASSERT_TRUE(play.click("OptionsButton"));
  ui->sensitivitySlider->setValue(20);
  ui->volumeSlider->setValue(0.3f);
  ui->musicVolumeSlider->setValue(0.4f);
  ASSERT_TRUE(play.click("CloseOptionsButton"));
  FirstPersonController* p = play.player();
  EXPECT_EQ(p->m_MouseLook.XSensitivity, 20);
  // The vertical value is expected at 0.6 of the horizontal one: 20 gives 12.
  EXPECT_FLOAT_EQ(p->m_MouseLook.YSensitivity, 12);
  EXPECT_FLOAT_EQ(p->m_EffectsSource->volume(), 0.3f);
  EXPECT_EQ(prefs::get(store, prefs::kSensitivity), 20);
}

TEST_F(UiTest, ContinueLeadsToTheNextLevelOrAfterTheLastToTheMenu) {
  struct Case {
    const char* level;
    const char* scene;
    int levelToLoad;
  } const cases[] = {{"12", "Loading", 13}, {"13", "MainMenu", 0}};
  for (const Case& c : cases) {
    // The first case leaves 13 here, which must not carry over into the second, where 0 is
    // expected.
    RunValues::levelToLoad = 0;
    ASSERT_NO_FATAL_FAILURE(start(c.level));
    // Stopped by hand, because a scale that was already 1 would prove nothing about ContinueGame.
    play.engine().time().setTimeScale(0);
    ui->ContinueGame();
    EXPECT_EQ(timeScale(), 1) << c.level;
    // The scene changes at the end of a frame, so its name is read only after one has run.
    play.frames(1);
    EXPECT_EQ(play.scene().name(), c.scene) << c.level;
    EXPECT_EQ(RunValues::levelToLoad, c.levelToLoad) << c.level;
  }
}

TEST_F(UiTest, RestartReloadsTheLevelAndExitGoesToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(start("3"));
  // Marks the old scene. The name "3" is the same before and after a restart, so only the stamina
  // going back to 100 shows that the level was loaded again.
  play.player()->m_Stamina = 12;
  ASSERT_TRUE(play.click("OptionsButton"));
  ASSERT_TRUE(play.click("RestartButton"));
  EXPECT_EQ(timeScale(), 1);
  play.frames(2);
  EXPECT_EQ(play.scene().name(), "3");
  EXPECT_EQ(play.player()->m_Stamina, 100) << "a fresh scene";

  // The restart replaced the scene, so the earlier pointer no longer refers to a live controller.
  ui = play.get<UIController>("Canvas");
  // Opened to pause the game first, so the time scale of 1 below has to come from ExitToMenu.
  ui->OpenHelpWindow();
  ui->ExitToMenu();
  EXPECT_EQ(timeScale(), 1);
  play.frames(1);
  EXPECT_EQ(play.scene().name(), "MainMenu");
}

}  // namespace
}  // namespace nl
