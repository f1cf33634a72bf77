// What a player hears, checked in the mixed sound itself: each run is
// recorded by OpenAL Soft into a WAV file (mixed frame by frame, so the
// file keeps game time) and the file is analysed afterwards, by level per
// window and channel and by finding each clip's waveform where its action
// happened.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemy/enemy_control.h"
#include "level_ui/sound_contr.h"
#include "level_ui/ui_controller.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_measures.h"
#include "platform/core/time.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "player/break_glass_script.h"
#include "player/first_person_controller.h"
#include "prefs/prefs.h"
#include "prefs/run_values.h"
#include "support/playthrough/playthrough.h"
#include "support/playthrough/test_rooms.h"

namespace nl {
namespace {

using rooms::enemy;
using rooms::kNavSurface;
using rooms::point;
using rooms::vec;

std::string placed(std::string_view prefab, float x, float y, float z, float yaw = 0,
                   std::string_view name = {}) {
  std::string s = "\n[[object]]\nprefab = \"" + std::string(prefab) + "\"\n";
  if (!name.empty()) s += "name = \"" + std::string(name) + "\"\n";
  return s + "position = " + vec(x, y, z) + "\nrotation = " + vec(0, yaw, 0) + "\n";
}

/// One level run, recorded.
struct Heard : ::testing::Test {
  Navigation nav;  // outlives the scenes, whose agents leave it
  Playthrough play;
  FirstPersonController* p = nullptr;
  std::shared_ptr<AudioClip> wav;
  std::int64_t firstFrame = 0;

  Heard() {
    play.services().navigation = &nav;
    play.engine().addSubsystem(nav);
    RunValues::controlType = 0;
  }

  std::string file() { return (play.dataDir() / "heard.wav").string(); }

  /// Records from now on and loads `scene` (floor, HUD, player at the origin
  /// looking along +Z, then `extra`) as level `level`.
  void start(const std::string& extra, float volume, float musicVolume,
             std::string_view level = "1") {
    prefs::set(play.store(), prefs::kVolume, volume);
    prefs::set(play.store(), prefs::kMusicVolume, musicVolume);
    std::string error;
    auto recorder = createOpenAlFileBackend(file(), error);
    ASSERT_TRUE(recorder) << error;
    play.audio().setBackend(std::move(recorder));
    firstFrame = play.engine().time().frameCount();
    play.addScene(level, std::string(rooms::kFloor) + std::string(rooms::kHud) +
                             rooms::player(0, 0) + extra + std::string(kNavSurface));
    ASSERT_EQ(play.load(level), "");
    p = play.player();
    ASSERT_NE(p, nullptr);
  }

  /// Recording time now (s): every frame adds exactly its time of sound.
  double now() {
    return static_cast<double>(play.engine().time().frameCount() - firstFrame) * play.frameTime();
  }

  /// Ends the recording and reads it back.
  void stop() {
    play.audio().setBackend(nullptr);
    AudioClipResult r = loadWav(file());
    ASSERT_TRUE(r.clip) << r.error;
    ASSERT_EQ(r.clip->channels(), 2);
    wav = r.clip;
  }

  std::shared_ptr<const AudioClip> clip(std::string_view name) {
    AssetResult r = play.engine().assets().load(AudioClip::kAssetKind, name);
    auto c = std::dynamic_pointer_cast<const AudioClip>(r.asset);
    EXPECT_TRUE(c) << name << ": " << r.error;
    return c;
  }
  EnemyControl* enemyControl() const { return play.get<EnemyControl>("Enemy"); }
};

// The enemy walks past behind a wall, 4 m ahead, from the player's left to
// the right: its steps are heard on the left first, loudest as it passes,
// and on the right at the end.
TEST_F(Heard, EnemyStepsComeNearerAndPassFromLeftToRight) {
  ASSERT_NO_FATAL_FAILURE(start(rooms::box("Wall", 0, 1.5f, 2, 30, 3, 0.3f) + point("East", 12, 4) +
                                    enemy(-12, 4, 90, "East"),
                                1, 0));
  struct Window {
    double at;
    float x;
  };
  std::vector<Window> windows;
  const double step = 0.25;
  play.seconds(0.5f);
  while (now() < 13) {
    windows.push_back({now(), enemyControl()->transform().position().x});
    play.seconds(static_cast<float>(step));
  }
  EXPECT_FALSE(p->m_IsChased) << "the wall hid the player";
  ASSERT_NO_FATAL_FAILURE(stop());

  // Energy per channel over the windows of each stretch of the walk; a
  // window is as long as the step clip (two steps), centred on the moment.
  struct Stretch {
    double left = 0, right = 0;
    int n = 0;
    double level() const { return n ? (left + right) / (2 * n) : 0; }
  };
  Stretch farLeft, near, farRight;
  for (const Window& w : windows) {
    const double span = clip("enemy_footstep")->length();
    const double l = std::pow(windowRms(*wav, 0, w.at - span / 2, span), 2);
    const double r = std::pow(windowRms(*wav, 1, w.at - span / 2, span), 2);
    Stretch& s = w.x < -7 ? farLeft : w.x > 7 ? farRight : std::abs(w.x) < 2 ? near : farLeft;
    if (w.x >= -7 && w.x <= 7 && std::abs(w.x) >= 2) continue;
    s.left += l;
    s.right += r;
    ++s.n;
  }
  ASSERT_GT(farLeft.n, 2);
  ASSERT_GT(near.n, 2);
  ASSERT_GT(farRight.n, 2);
  EXPECT_GT(farLeft.left, 2 * farLeft.right) << "far on the left: heard on the left";
  EXPECT_GT(farRight.right, 2 * farRight.left) << "far on the right: heard on the right";
  EXPECT_GT(near.level(), 1.5 * farLeft.level()) << "louder as it comes near";
  EXPECT_GT(near.level(), 1.5 * farRight.level()) << "quieter as it goes";
  EXPECT_LT(std::abs(near.left - near.right), 0.5 * (near.left + near.right))
      << "in front: both ears";
}

// Seen from 8 m, the player hides in a bed: the calm music gives way to the
// chase music at once, and comes back when the chase window has run out.
TEST_F(Heard, MusicTurnsToTheChaseWhenSeenAndBackWhenItEnds) {
  ASSERT_NO_FATAL_FAILURE(
      start(placed("bed", 1.3f, 0, 0) + point("Post", 0, 8) + enemy(0, 8, 180, "Post"), 0, 1, "4"));
  // The enemy comes on after two seconds of calm.
  GameObject* enemyObject = play.find("Enemy");
  ASSERT_NE(enemyObject, nullptr);
  enemyObject->setActive(false);
  play.seconds(2);
  enemyObject->setActive(true);
  double chaseAt = -1, calmAgainAt = -1;
  ASSERT_TRUE(play.runUntil([&] { return p->m_IsChased; }, 3)) << "the enemy sees the player";
  chaseAt = now();
  play.holdAxis("Horizontal", 0.3f);
  ASSERT_TRUE(play.runUntil([&] { return p->m_UiController->hideButton->activeSelf(); }, 2));
  play.releaseAxes();
  ASSERT_TRUE(play.click("HideButton"));
  ASSERT_TRUE(p->m_IsHidden);
  ASSERT_TRUE(play.runUntil([&] { return !p->m_IsChased; }, 16));
  calmAgainAt = now();
  play.seconds(3);
  EXPECT_FALSE(p->m_IsCaught);
  ASSERT_NO_FATAL_FAILURE(stop());

  const auto calm = clip("music_calm");
  const auto chase = clip("music_chase");
  const double frame = play.frameTime();
  // Each stretch is the clip from its start: both clips restart when chosen.
  auto expectPlaying = [&](const AudioClip& music, double segmentStart, double t,
                           const char* what) {
    const double offset = std::fmod(t - segmentStart, music.length());
    const ClipMatch m = findClip(*wav, music, t - 2 * frame, t + 2 * frame, 0.4, offset);
    EXPECT_GT(m.score, 0.9f) << what << " at " << t << " s";
    return m.score;
  };
  for (double t : {0.5, 1.5}) expectPlaying(*calm, 0, t, "calm music");
  for (double t : {chaseAt + 0.3, chaseAt + 5.0, calmAgainAt - 0.6})
    expectPlaying(*chase, chaseAt, t, "chase music");
  for (double t : {calmAgainAt + 0.3, calmAgainAt + 2.0})
    expectPlaying(*calm, calmAgainAt, t, "calm music again");
  // Had the calm music gone on, this is where it would be: it is not there.
  const double t = chaseAt + 5.0;
  const ClipMatch stale = findClip(*wav, *calm, t - 2 * frame, t + 2 * frame, 0.4, t);
  EXPECT_LT(stale.score, 0.5f) << "the calm music stopped for the chase";
}

/// Onsets (recording time, s) of the actions of one walk through a small
/// level 1: take the key and a doughnut, eat, throw a ball through a pane,
/// open the lock (which wins level 1), open the door, see the win window.
struct Actions {
  double eat = -1, thrown = -1, glass = -1, unlock = -1, door = -1, win = -1;
};

/// The room of those actions; with `patrol`, the enemy walks up and down
/// behind a wall 6 m ahead, out of sight.
std::string actionRoom(bool patrol) {
  std::string s = placed("key", 0, 0.9f, -1.5f) + placed("food", 0, 0.5f, -2.5f) +
                  placed("locked_door", 0, 0, 2, 180) + placed("ball", -0.9f, 0.12f, 0.4f) +
                  placed("glass_pane", -2.2f, 1.5f, 0.4f, 90, "Pane");
  if (patrol)
    s += rooms::box("Wall", 0, 1.5f, 5, 30, 3, 0.3f) + point("West", -8, 7) +
         enemy(8, 7, -90, "West");
  return s;
}

void playActions(Heard& h, Actions& at) {
  Playthrough& play = h.play;
  FirstPersonController* p = h.p;
  play.frames(60);
  // Walk back over the key and the doughnut, and forward again.
  play.holdAxis("Vertical", -1);
  ASSERT_TRUE(play.runUntil([&] { return p->m_HasKey && p->m_FoodCount > 0; }, 3));
  play.holdAxis("Vertical", 1);
  ASSERT_TRUE(play.runUntil([&] { return p->transform().position().z > -0.1f; }, 3));
  play.releaseAxes();
  play.seconds(1);

  at.eat = h.now();
  ASSERT_TRUE(play.click("EatButton"));
  play.seconds(1.2f);

  play.lookAt(play.find("Ball")->transform().position());
  play.frames(2);
  ASSERT_TRUE(play.click("PickButton"));
  play.lookAt(p->m_PlayerCamera->transform().position() + Vec3(-1, -0.05f, 0));
  play.frames(3);
  ASSERT_TRUE(play.press("DropButton"));
  play.frames(10);
  at.thrown = h.now();
  ASSERT_TRUE(play.release("DropButton"));
  auto* pane = play.get<BreakGlassScript>("Pane");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(play.runUntil([&] { return pane->isBroken; }, 2)) << "the ball breaks the pane";
  at.glass = h.now();
  play.seconds(1.5f);

  play.lookAt(play.find("LockedDoor")->transform().find("Hinge/Lock")->position());
  play.frames(1);
  at.unlock = h.now();
  ASSERT_TRUE(play.click("OpenLockButton"));
  ASSERT_TRUE(p->m_LevelWon);
  play.seconds(1.2f);

  play.lookAt(Vec3(0, 1.6f, 2));
  play.frames(1);
  at.door = h.now();
  ASSERT_TRUE(play.click("DoorButton"));
  ASSERT_TRUE(play.runUntil([&] { return p->m_UiController->winWindow->activeSelf(); }, 6));
  at.win = h.now() - play.frameTime();
  play.seconds(1);
}

// Every action is heard as it happens: its clip's waveform is in the mix
// right then, and was not a moment before.
TEST_F(Heard, EachActionIsHeardWhenItHappens) {
  ASSERT_NO_FATAL_FAILURE(start(actionRoom(false), 1, 0));
  Actions at;
  ASSERT_NO_FATAL_FAILURE(playActions(*this, at));
  ASSERT_NO_FATAL_FAILURE(stop());

  const double frame = play.frameTime();
  // `from` skips into a clip past a sound that overlaps its start (the
  // glass breaks while the throw still whooshes).
  struct Case {
    const char* clip;
    double at;
    double from = 0;
  };
  for (const Case& c :
       {Case{"eat", at.eat}, Case{"throw", at.thrown}, Case{"glass_break", at.glass, 0.35},
        Case{"unlock", at.unlock}, Case{"door_open", at.door, 0.1}, Case{"win", at.win}}) {
    SCOPED_TRACE(c.clip);
    const auto sound = clip(c.clip);
    ASSERT_TRUE(sound);
    const double onset = c.at + c.from;
    const ClipMatch heard =
        findClip(*wav, *sound, onset - 2 * frame, onset + 3 * frame, 0.08, c.from);
    EXPECT_GT(heard.score, 0.7f) << "heard at " << c.at << " s";
    const ClipMatch before = findClip(*wav, *sound, onset - 0.5, onset - 0.4, 0.08, c.from);
    EXPECT_LT(before.score, 0.5f) << "not before the action";
  }
}

// Caught: the caught sting sounds as the enemy reaches the player.
TEST_F(Heard, CaughtIsHeardWhenTheEnemyCatches) {
  ASSERT_NO_FATAL_FAILURE(start(point("Post", 0, 7) + enemy(0, 7, 180, "Post"), 1, 0, "4"));
  ASSERT_TRUE(play.runUntil([&] { return p->m_IsCaught; }, 8));
  const double caughtAt = now();
  play.seconds(1);
  ASSERT_NO_FATAL_FAILURE(stop());
  const double frame = play.frameTime();
  const ClipMatch heard =
      findClip(*wav, *clip("caught"), caughtAt - 2 * frame, caughtAt + 2 * frame, 0.08);
  EXPECT_GT(heard.score, 0.6f) << "at " << caughtAt << " s";
}

// With both volumes at 0 the same walk, with the enemy patrolling nearby,
// is silence from the first sample to the last.
TEST_F(Heard, NothingAtVolumeZero) {
  ASSERT_NO_FATAL_FAILURE(start(actionRoom(true), 0, 0));
  Actions at;
  ASSERT_NO_FATAL_FAILURE(playActions(*this, at));
  EXPECT_TRUE(play.get<EnemyControl>("Enemy")) << "the enemy was there";
  ASSERT_NO_FATAL_FAILURE(stop());
  EXPECT_GT(wav->length(), 10);
  EXPECT_EQ(wav->peak(), 0) << "something sounded at volume 0";
  // Where it was, second by second, if it was not silent.
  for (double t = 0; t < wav->length() && wav->peak() > 0; t += 1)
    EXPECT_EQ(windowRms(*wav, -1, t, 1), 0) << "from " << t << " s";
}

}  // namespace
}  // namespace nl
