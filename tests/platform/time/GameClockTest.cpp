/*
 * Drives a GameClock through frames of real time and checks the game time, real time, delta and
 * owed physics steps that come out. BeginFrame says how many physics steps a frame owes, and
 * RunFrames runs that many BeginPhysicsStep and EndPhysicsStep pairs before it begins the next
 * frame. Each test makes its own clock, so no state carries over between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/time/GameClock.h"

namespace {
// Runs `frames` frames of `frameStep` real seconds; returns the physics steps owed in total.
int RunFrames(GameClock& clock, int frames, double frameStep) {
  int steps = 0;
  for (int i = 0; i < frames; ++i) {
    int owed = clock.BeginFrame(frameStep);
    for (int s = 0; s < owed; ++s) {
      clock.BeginPhysicsStep();
      clock.EndPhysicsStep();
    }
    steps += owed;
  }
  return steps;
}

TEST(GameClockTest, TimeScaleSetsGameSecondsAndPhysicsStepsPerRealSecond) {
  struct Case {
    float Scale;
    double GameSeconds;
    int Steps;
  };
  for (Case c : {Case{1.0f, 1.0, 50}, Case{0.1f, 0.1, 5}, Case{0.5f, 0.5, 25}, Case{0.0f, 0.0, 0}}) {
    GameClock clock;
    clock.SetTimeScale(c.Scale);
    int steps = RunFrames(clock, 60, 1.0 / 60.0);
    EXPECT_NEAR(clock.GameTime(), c.GameSeconds, 1e-6) << "scale " << c.Scale;
    EXPECT_NEAR(clock.RealTime(), 1.0, 1e-9);
    EXPECT_EQ(steps, c.Steps) << "scale " << c.Scale;
  }
}

TEST(GameClockTest, PhysicsStepsReadTheirFixedTime) {
  GameClock clock;
  // With physics steps of 0.02 s, a frame of 0.05 s owes two and leaves 0.01 s over.
  int owed = clock.BeginFrame(0.05);
  ASSERT_EQ(owed, 2);
  clock.BeginPhysicsStep();
  EXPECT_DOUBLE_EQ(clock.GameTime(), 0.02);
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.02);
  clock.EndPhysicsStep();
  clock.BeginPhysicsStep();
  EXPECT_DOUBLE_EQ(clock.GameTime(), 0.04);
  clock.EndPhysicsStep();
  // Once the steps are done the clock reads the frame's time again, 0.05, not the last step's
  // 0.04.
  EXPECT_DOUBLE_EQ(clock.GameTime(), 0.05);
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.05);
}

TEST(GameClockTest, FrameStepIsClampedAndPauseFreezesBothClocks) {
  GameClock clock;
  // The 5 s frame is cut to 1/3 s, and 1/3 / 0.02 = 16.7 gives 16 whole steps.
  EXPECT_EQ(RunFrames(clock, 1, 5.0), 16);
  EXPECT_NEAR(clock.DeltaTime(), 1.0 / 3.0, 1e-12);

  clock.SetPaused(true);
  EXPECT_EQ(RunFrames(clock, 1, 1.0 / 60.0), 0);
  EXPECT_EQ(clock.DeltaTime(), 0.0);
  EXPECT_NEAR(clock.RealTime(), 1.0 / 3.0, 1e-12);
}

TEST(GameClockTest, TimeScaleIsClampedAndNaNIgnored) {
  GameClock clock;
  clock.SetTimeScale(-1);
  EXPECT_EQ(clock.TimeScale(), 0.0f);
  clock.SetTimeScale(1000);
  EXPECT_EQ(clock.TimeScale(), 100.0f);
  clock.SetTimeScale(std::nanf(""));
  EXPECT_EQ(clock.TimeScale(), 100.0f);
}
}  // namespace
