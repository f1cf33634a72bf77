/*
 * Drives AudioSource through whole engine steps and checks playback position, voices and gains. A
 * NullAudioBackend takes the place of a sound device and records what the AudioSystem hands it,
 * which the tests read through spy. The usual order is to set up a source, call play, step the
 * engine, then inspect both the source and the recorded starts. The last test calls distanceGain
 * directly, without an engine.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace nl {
namespace {

// At 1000 samples per second in mono, one sample is one millisecond, so 0.3 s gives 300 samples.
// The asset name is what the recorded starts are compared with.
std::shared_ptr<AudioClip> silentClip(float seconds, const char* name) {
  constexpr int kRate = 1000;
  auto c = std::make_shared<AudioClip>(
      std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f), 1, kRate);
  c->setAssetName(name);
  return c;
}

// engine is declared before audio and so destroyed after it, which matters because the audio
// system is built on engine.time(). spy, scene and source are plain pointers to objects owned by
// the audio system and by the engine's scenes.
struct AudioSourceTest : ::testing::Test {
  Engine engine;
  NullAudioBackend* spy = nullptr;
  std::unique_ptr<AudioSystem> audio;
  Scene* scene = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> calm = silentClip(1.0f, "calm");
  std::shared_ptr<AudioClip> chase = silentClip(1.0f, "chase");
  std::shared_ptr<AudioClip> blip = silentClip(0.3f, "blip");

  void SetUp() override {
    auto backend = std::make_unique<NullAudioBackend>(true);
    // The pointer is taken before the move below, which leaves backend null.
    spy = backend.get();
    audio = std::make_unique<AudioSystem>(engine.time(), std::move(backend));
    // The service is registered before the scene is built from engine.services() and before the
    // source is added to it.
    engine.services().audio = audio.get();
    engine.addSubsystem(*audio);
    auto s = std::make_unique<Scene>("test", -1, engine.services());
    scene = s.get();
    source = &scene->createObject("Player").addComponent<AudioSource>();
    engine.scenes().replaceActive(std::move(s));
  }
  // The scene goes first, while the audio system its sources use still exists. The subsystem is
  // then taken out of the engine, because audio is destroyed before engine is.
  void TearDown() override {
    engine.scenes().replaceActive(nullptr);
    engine.removeSubsystem(*audio);
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }
  /// What the music player does every frame.
  void musicRequest(const std::shared_ptr<AudioClip>& c) {
    // Setting the clip already in use leaves playback alone, so play is skipped. A different clip
    // stops the source, which makes isPlaying false and starts the new one.
    source->setClip(c);
    if (!source->isPlaying()) source->play();
  }
};

TEST_F(AudioSourceTest, SameClipKeepsPlayingAndAnotherClipRestartsFromItsStart) {
  source->setLoop(true);
  for (int i = 0; i < 4; ++i) {
    musicRequest(calm);
    engine.step(0.1f);
  }
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f) << "repeated requests must not restart the clip";
  EXPECT_EQ(spy->starts().size(), 1u);

  source->setClip(chase);
  EXPECT_FALSE(source->isPlaying()) << "another clip stops the current playback";
  EXPECT_EQ(source->time(), 0.0f);
  musicRequest(chase);
  engine.step(0.1f);
  ASSERT_EQ(spy->starts().size(), 2u);
  EXPECT_EQ(spy->starts()[1].clip, "chase");

  for (int i = 0; i < 3; ++i) {
    musicRequest(calm);
    engine.step(0.1f);
  }
  // Three steps of 0.1 s give 0.3 s. Had the source remembered where calm was interrupted at 0.4
  // s, this would be 0.7 s.
  EXPECT_NEAR(source->time(), 0.3f, 1e-4f) << "back to the normal music, from its beginning";
  EXPECT_EQ(spy->starts().size(), 3u);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
  source->setVolume(0.5f);
  source->setClip(calm);
  source->play();
  source->playOneShot(blip, 1.0f);
  engine.step(0.1f);
  source->playOneShot(blip, 0.5f);
  engine.step(0.1f);
  EXPECT_EQ(source->oneShotCount(), 2);
  ASSERT_EQ(spy->lastVoices().size(), 3u) << "main clip and two one-shots sound together";
  ASSERT_EQ(spy->starts().size(), 3u);
  // Entry 0 is the main clip. A one-shot's gain is the source volume times its own scale: 0.5 *
  // 1.0, then 0.5 * 0.5.
  EXPECT_FLOAT_EQ(spy->starts()[1].gain, 0.5f);
  EXPECT_FLOAT_EQ(spy->starts()[2].gain, 0.25f);

  // The first one-shot has now had 0.1 + 0.1 + 0.15 = 0.35 s and is over; the second has had 0.25
  // s and still sounds.
  engine.step(0.15f);  // the first one-shot is past its 0.3 s
  EXPECT_EQ(source->oneShotCount(), 1);
  EXPECT_TRUE(source->isPlaying()) << "one-shots never touch the main clip";
  source->setClip(chase);
  EXPECT_EQ(source->oneShotCount(), 1) << "changing the clip leaves one-shots alone";
  source->stop();
  EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, NonLoopingClipEndsAndLoopingClipWraps) {
  struct Case {
    bool loop;
    int frames;
    bool playing;
    float time;
  };
  // With a 1 s clip, 9 steps reach 0.9 s, 11 steps run past the end so the source stops and reads
  // 0, and 13 looping steps wrap from 1.3 s to 0.3 s. Ten steps would land on the boundary, where
  // float rounding decides.
  for (const Case& c :
       {Case{false, 9, true, 0.9f}, Case{false, 11, false, 0.0f}, Case{true, 13, true, 0.3f}}) {
    source->setClip(calm);
    source->setLoop(c.loop);
    source->play();
    frames(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing) << "loop " << c.loop << " frames " << c.frames;
    EXPECT_NEAR(source->time(), c.time, 1e-4f);
    source->stop();
  }
  source->setClip(calm);
  source->setLoop(false);
  source->play();
  frames(11);
  EXPECT_TRUE(spy->lastVoices().empty()) << "an ended clip is no longer handed to the back end";
}

TEST_F(AudioSourceTest, PlaybackGoesOnAtTimeScaleZeroAndFollowsPitch) {
  // Playback runs on unscaled time: three steps of 0.1 s at pitch 2 give 0.6 s although game time
  // stands still. Two paused steps add nothing, and one more after unPause adds 0.2 s.
  engine.time().setTimeScale(0);
  source->setClip(calm);
  source->setPitch(2);
  source->play();
  frames(3);
  EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
  source->pause();
  frames(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
  source->unPause();
  frames(1);
  EXPECT_NEAR(source->time(), 0.8f, 1e-4f);
}

TEST_F(AudioSourceTest, SourceAddedAtRunTimePlaysAndDisabledSourceStops) {
  engine.step(0.1f);
  GameObject& pane = scene->createObject("GlassPane");
  pane.transform().setPosition({3, 0, 4});
  auto& s = pane.addComponent<AudioSource>();
  s.setVolume(0.8f);
  s.setSpatialBlend(1);
  s.setClip(blip);
  s.play();
  EXPECT_TRUE(s.isPlaying());
  engine.step(0.1f);
  ASSERT_EQ(spy->starts().size(), 1u);
  EXPECT_EQ(spy->starts()[0].position, Vec3(3, 0, 4)) << "3D position comes from the transform";
  // No listener component exists here, so the listener is at the origin and (3, 0, 4) is 5 m away.
  // Gain is volume times 1/5, which is 0.16.
  EXPECT_FLOAT_EQ(spy->starts()[0].gain, 0.8f / 5.0f) << "logarithmic rolloff at 5 m";

  pane.setActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.play();  // logged and ignored
  EXPECT_FALSE(s.isPlaying());
  pane.setActive(true);
  scene->destroy(pane);
  engine.step(0.1f);
  // The one left is the fixture's own source on Player.
  EXPECT_EQ(audio->sourceCount(), 1) << "a destroyed source leaves the service";
}

TEST_F(AudioSourceTest, PlayOnAwakeListenerVolumeAndListenerComponent) {
  audio->setListenerVolume(0.5f);
  GameObject& cam = scene->createObject("Camera");
  cam.transform().setPosition({0, 0, 10});
  cam.addComponent<AudioListener>();
  GameObject& radio = scene->createObject("Radio");
  auto& s = radio.addComponent<AudioSource>();
  EXPECT_FALSE(s.isPlaying());
  // Activating the object is what triggers play on awake, so the flag and the clip are set while
  // it is inactive.
  radio.setActive(false);
  s.setClip(calm);
  s.setPlayOnAwake(true);
  s.setSpatialBlend(1);
  s.setDistances(1, 20);
  s.setRolloff(AudioRolloff::Linear);
  radio.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  engine.step(0.1f);
  EXPECT_EQ(audio->listener().position, Vec3(0, 0, 10));
  ASSERT_EQ(spy->starts().size(), 1u);
  // Linear: 10 m of 1..20 m leaves 10/19; the listener halves it.
  EXPECT_NEAR(spy->starts()[0].gain, 0.5f * (1 - 9.0f / 19.0f), 1e-5f);
}

TEST(DistanceGain, FollowsRolloffAndBlend) {
  struct Case {
    AudioRolloff rolloff;
    float blend, distance, gain;
  };
  // The minimum distance is 1 and the maximum 21. Logarithmic gain is 1 / distance, held at 1
  // inside the minimum: 4 m gives 0.25. Blend mixes that with full gain, so 0.5 gives 0.5 * 1 +
  // 0.5 * 0.25 = 0.625, and 0 ignores distance. Linear at 11 m is 1 - 10/20 = 0.5, and beyond the
  // maximum it is 0.
  for (const Case& c :
       {Case{AudioRolloff::Logarithmic, 1, 0.5f, 1}, Case{AudioRolloff::Logarithmic, 1, 4, 0.25f},
        Case{AudioRolloff::Logarithmic, 0.5f, 4, 0.625f},
        Case{AudioRolloff::Logarithmic, 0, 400, 1}, Case{AudioRolloff::Linear, 1, 11, 0.5f},
        Case{AudioRolloff::Linear, 1, 50, 0}}) {
    AudioVoice v;
    v.rolloff = c.rolloff;
    v.spatialBlend = c.blend;
    v.minDistance = 1;
    v.maxDistance = 21;
    v.position = {0, 0, c.distance};
    EXPECT_NEAR(distanceGain(v, Vec3(0)), c.gain, 1e-5f) << c.distance << " m, blend " << c.blend;
  }
}

}  // namespace
}  // namespace nl
