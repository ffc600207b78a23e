/*
 * Checks that pausing stops game time and physics while the overlay keeps animating, and that
 * resuming sets them going again. The fixture loads the Downtown scene and feeds pointer and key
 * events a frame at a time, and the tests compare the clock, the state hash and the phase before
 * and after. Pauses come from Escape, the gamepad's start button or a direct call. The overlay's
 * buttons, the saved sound setting and a scene change during a pause are covered too.
 */
#include <gtest/gtest.h>

#include "audio/SoundSettings.h"
#include "content/GameScenes.h"
#include "game/Gameplay.h"
#include "game/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/StateHash.h"
#include "platform/render/Camera.h"
#include "platform/time/GameClock.h"
#include "platform/ui/CanvasGroup.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    ASSERT_TRUE(PauseMenu::Instance);
  }
  Engine& engine() { return ctx.GetEngine(); }
  Gameplay& gameplay() { return *Gameplay::Instance; }
  PauseMenu& pause() { return *PauseMenu::Instance; }
  const GameClock& clock() { return engine().GetClock(); }
  // Runs a frame after each sample, so that press, move and release reach the game in separate
  // frames.
  void Pointer(PointerPhase phase, Vector2 at) {
    engine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, phase, at});
    ctx.Frame();
  }
  void Key(KeyCode key) {
    engine().Require<InputSystem>().FeedKey(key, true);
    ctx.Frame();
    engine().Require<InputSystem>().FeedKey(key, false);
    ctx.Frame();
  }
  // Presses on the ball's own screen position, pulls 200 pixels towards negative y and lets go
  // there. The phase must be Roll within a second; another half second gets the ball moving.
  void LaunchAndRoll() {
    Vector3 p = Camera::Main()->WorldToScreenPoint(gameplay().WreckingBall->GetTransform().Position());
    Vector2 press{p.x, p.y};
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press + Vector2(0, -200));
    Pointer(PointerPhase::Up, press + Vector2(0, -200));
    ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Roll; }, 1));
    ctx.Simulate(0.5);
  }

  // Declared before ctx, so the directory is still there while the engine shuts down.
  TempDataDir data{"pause"};
  GameTestContext ctx;
};

TEST_F(PauseTest, APauseFreezesGameTimeAndPhysicsWhileTheOverlayAnimates) {
  LaunchAndRoll();
  // The key is read in the frame's update, after its physics: the pause holds from the next frame.
  Key(KeyCode::Escape);
  ASSERT_TRUE(pause().IsPaused());
  double gameTime = clock().GameTime();
  int64_t steps = clock().PhysicsStepCount();
  uint64_t hash = StateHash(engine());
  ctx.Simulate(3.0);
  // Exact equality is meant, even for a floating-point time: a paused clock adds nothing at all.
  EXPECT_EQ(clock().GameTime(), gameTime);
  EXPECT_EQ(clock().PhysicsStepCount(), steps);
  EXPECT_EQ(StateHash(engine()), hash) << "nothing moved";
  EXPECT_EQ(gameplay().CurrentPhase(), Phase::Roll);
  ASSERT_TRUE(pause().Overlay);
  EXPECT_TRUE(pause().Overlay->GetSceneObject().ActiveInHierarchy());
  EXPECT_FLOAT_EQ(pause().Overlay->GetAlpha(), 1) << "the overlay faded in on the wall clock";

  Key(KeyCode::Escape);
  EXPECT_FALSE(pause().IsPaused());
  ctx.Simulate(0.5);
  // Half a second has been simulated since the resume, so 0.4 leaves a margin of a few frames.
  EXPECT_GT(clock().GameTime(), gameTime + 0.4);
  EXPECT_GT(clock().PhysicsStepCount(), steps);
  EXPECT_FALSE(pause().Overlay->GetSceneObject().ActiveInHierarchy()) << "faded out and gone";
}

TEST_F(PauseTest, TheSlowMotionEndingWaitsForTheResume) {
  LaunchAndRoll();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::End; }, 30));
  ctx.Frame();
  float scale = clock().TimeScale();
  // Without a scale below 1 the comparison after the pause would not show that the curve was held
  // partway.
  ASSERT_LT(scale, 1);
  pause().Pause();
  ctx.Simulate(10.0);
  EXPECT_EQ(clock().TimeScale(), scale) << "the ending's real-time curve stands still too";
  EXPECT_EQ(gameplay().CurrentPhase(), Phase::End);
}

TEST_F(PauseTest, TheSoundSwitchIsSavedAndTheKeysReachEveryButton) {
  pause().Pause();
  ctx.Frames(20);
  // Focus starts on resume; Down moves to the sound switch.
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  // Reads the file back from disk, so the switch must have been saved and not just changed in
  // memory.
  EXPECT_FALSE(SoundSettings::Load(data.File("settings.json")).Sound);
  Key(KeyCode::Return);
  EXPECT_TRUE(SoundSettings::Load(data.File("settings.json")).Sound);
  EXPECT_FALSE(pause().QuitRequested());
  // The focus is still on the sound switch, so one step down reaches the quit button.
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  EXPECT_TRUE(pause().QuitRequested());
  // Down from the last button wraps round to the first.
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  EXPECT_FALSE(pause().IsPaused()) << "resumed";
}

TEST_F(PauseTest, TheGamepadStartPausesAndResumes) {
  Key(KeyCode::GamepadStart);
  EXPECT_TRUE(pause().IsPaused());
  Key(KeyCode::GamepadStart);
  EXPECT_FALSE(pause().IsPaused());
}

TEST_F(PauseTest, ASceneChangeWhilePausedLeavesTheNextSceneRunning) {
  pause().Pause();
  // Loads the scene without resuming first; the clock must not carry the pause over.
  engine().LoadSceneNow(GameScenes::DowntownScene);
  ctx.Frames(2);
  EXPECT_FALSE(clock().Paused());
}
}  // namespace
