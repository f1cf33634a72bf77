/*
 * Checks everything that runs on the game clock: coroutine sequences, calls scheduled by name,
 * physics steps owed per frame, and the ranges of random draws. The sequence tests use one Blinker
 * in an active scene and advance it with run(), which turns seconds into 0.02 s frames. Its
 * journal and counters show how far each sequence or scheduled call has come.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace nl {
namespace {

using Journal = std::vector<std::string>;

class Blinker : public Component {
 public:
  static constexpr std::string_view kTypeName = "Blinker";
  // Publishes Tick under a name; invoke and invokeRepeating find the method by this string.
  static void describe(TypeBuilder<Blinker>& b) { b.op("Tick", &Blinker::Tick); }

  Journal* journal = nullptr;
  int ticks = 0;
  int frameSteps = 0;
  // Starts at a value no frame gives, so a later 0 proves that update really ran with a frame time
  // of 0.
  float lastDelta = -1;

  void Tick() { ++ticks; }
  void update() override { lastDelta = time().deltaTime(); }

  Sequence Blink() {
    journal->push_back("on");
    co_await WaitSeconds{0.5f};
    journal->push_back("off");
    co_await WaitSeconds{0.5f};
    journal->push_back("done");
  }
  // Has no end of its own, so it runs until it is stopped or its component goes.
  Sequence CountFrames() {
    for (;;) {
      ++frameSteps;
      co_await NextFrame{};
    }
  }
};

struct SequenceTest : ::testing::Test {
  Engine engine;
  Journal journal;
  Blinker* blinker = nullptr;
  Scene* scene = nullptr;

  void SetUp() override {
    auto s = std::make_unique<Scene>("t", -1, engine.services());
    scene = s.get();
    blinker = &s->createObject("blinker").addComponent<Blinker>();
    blinker->journal = &journal;
    engine.scenes().replaceActive(std::move(s));
    engine.step(0.02f);
  }
  void run(float seconds) {
    // The 0.5 rounds to the nearest frame count; without it a quotient just under 24 for 0.48 s
    // would be cut to 23.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.step(0.02f);
  }
};

TEST_F(SequenceTest, FirstStepRunsAtOnceThenWaitsInGameTime) {
  SequenceHandle h = blinker->startSequence(blinker->Blink());
  EXPECT_EQ(journal, (Journal{"on"})) << "the first step runs within the caller's frame";
  EXPECT_TRUE(scene->sequences().running(h));
  run(0.48f);
  EXPECT_EQ(journal.size(), 1u);
  // Brings the total to 0.52 s, just past the first wait of 0.5 s. The next run ends at 1.12 s,
  // past the second wait too.
  run(0.04f);
  EXPECT_EQ(journal, (Journal{"on", "off"}));
  run(0.6f);
  EXPECT_EQ(journal, (Journal{"on", "off", "done"}));
  EXPECT_FALSE(scene->sequences().running(h));
}

TEST_F(SequenceTest, TimeScaleZeroStopsGameTimeButNotFrames) {
  blinker->startSequence(blinker->Blink());
  blinker->startSequence(blinker->CountFrames());
  blinker->invoke("Tick", 0.1f);
  // Already 1, because the first step ran inside startSequence; the check below is for no further
  // steps.
  const int stepsBefore = blinker->frameSteps;
  engine.time().setTimeScale(0);
  const double t0 = engine.time().time();
  const auto frame0 = engine.time().frameCount();
  run(2.0f);
  EXPECT_EQ(engine.time().time(), t0);
  EXPECT_EQ(engine.time().frameCount(), frame0 + 100) << "frames go on";
  EXPECT_EQ(blinker->lastDelta, 0.0f) << "per-frame calls see a frame time of 0";
  EXPECT_EQ(journal, (Journal{"on"}));
  EXPECT_EQ(blinker->frameSteps, stepsBefore) << "sequences stand still";
  EXPECT_EQ(blinker->ticks, 0) << "scheduled calls stand still";
  EXPECT_GT(engine.time().unscaledTime(), 1.9);

  engine.time().setTimeScale(1);
  // 0.6 s passes the first wait of 0.5 s and the call due at 0.1 s, but not the second wait, which
  // ends at about 1 s.
  run(0.6f);
  EXPECT_EQ(journal, (Journal{"on", "off"}));
  EXPECT_EQ(blinker->ticks, 1);
}

TEST_F(SequenceTest, StoppingByHandleAndEndingWithTheComponent) {
  SequenceHandle h = blinker->startSequence(blinker->Blink());
  blinker->stopSequence(h);
  EXPECT_FALSE(h);
  // Longer than the whole of Blink, so a sequence still alive would have written "off" and "done".
  run(1.2f);
  EXPECT_EQ(journal, (Journal{"on"}));

  blinker->startSequence(blinker->CountFrames());
  EXPECT_EQ(scene->sequences().count(), 1);
  scene->destroy(blinker->gameObject());
  engine.step(0.02f);
  EXPECT_EQ(scene->sequences().count(), 0) << "a sequence ends with its component";
}

TEST_F(SequenceTest, ScheduledCallsOnceAndRepeating) {
  blinker->invokeRepeating("Tick", 0.1f, 0.2f);
  // The totals are 0.08, 0.12 and 0.52 s, each placed clear of a due time so that rounding in the
  // sums cannot shift a tick across a check.
  run(0.08f);
  EXPECT_EQ(blinker->ticks, 0);
  run(0.04f);
  EXPECT_EQ(blinker->ticks, 1);
  run(0.4f);
  EXPECT_EQ(blinker->ticks, 3);  // at 0.1, 0.3 and 0.5

  blinker->invoke("NoSuchOperation", 0);  // logged and ignored
  scene->destroy(blinker->gameObject());
  run(1.0f);  // a call whose component is gone is dropped
  EXPECT_EQ(scene->scheduler().count(), 0);
}

TEST(TimeTest, FixedStepsOwedByScaledTime) {
  struct Case {
    float scale, frame;
    int steps;
  } cases[] = {
      {1, 0.02f, 1},                        // one step per 20 ms frame
      {1, 0.05f, 2},                        // 2.5 steps owed: two now, half carried
      {0.5f, 0.02f, 0},                     // half speed: a step every other frame
      {0, 1.0f, 0},                         // paused: none
      {1, 10.0f, Time::kMaxStepsPerFrame},  // a long hitch is capped
  };
  for (const Case& c : cases) {
    // A new clock for each case, since part of a step left over from one frame counts towards the
    // next.
    Time t;
    t.setTimeScale(c.scale);
    EXPECT_EQ(t.beginFrame(c.frame), c.steps) << c.scale << " x " << c.frame;
  }
}

TEST(RandomTest, DrawsStayInTheirRanges) {
  // A fixed seed makes a failure repeatable.
  Random r(7);
  bool sawLow = false;
  for (int i = 0; i < 20000; ++i) {
    const int k = r.range(0, 3);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 3) << "the upper end of an int range is excluded";
    // Floats near 2 lie about 2.4e-7 apart, so this range holds only a handful of values and a
    // draw rounded past its upper end would soon show.
    const float f = r.range(2.0f, 2.0f + 1e-6f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 2.0f + 1e-6f);
    sawLow |= k == 0;
    ASSERT_LE(glm::length(r.insideUnitSphere()), 1.0f);
  }
  EXPECT_TRUE(sawLow);
  // An empty range gives back its bound, although the upper end is otherwise excluded.
  EXPECT_EQ(r.range(5, 5), 5);
}

}  // namespace
}  // namespace nl
