#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "game/Ball.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/time/GameClock.h"
#include "support/GameTestContext.h"

namespace {
class DowntownGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);  // the curtain fades out and stops taking presses
  }
  Engine& engine() { return ctx.GetEngine(); }
  Gameplay& gameplay() { return *Gameplay::Instance; }
  Vector2 BallOnScreen() {
    Vector3 p = Camera::Main()->WorldToScreenPoint(gameplay().WreckingBall->GetTransform().Position());
    return {p.x, p.y};
  }
  void Pointer(PointerPhase phase, Vector2 at) {
    engine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, phase, at});
    ctx.Frame();
  }
  // Frames until the phase is `phase` or `seconds` of real time have passed.
  bool RunUntil(Phase phase, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (gameplay().CurrentPhase() == phase) return true;
      ctx.Frame();
    }
    return gameplay().CurrentPhase() == phase;
  }

  GameTestContext ctx;
};

TEST_F(DowntownGameTest, AScriptedGamePlaysFromPressToEndThroughPointerEvents) {
  ASSERT_TRUE(Gameplay::Instance);
  EXPECT_EQ(gameplay().CurrentPhase(), Phase::Launch);
  Vector2 press = BallOnScreen();
  Pointer(PointerPhase::Down, press);
  EXPECT_TRUE(gameplay().WreckingBall->GetComponent<Ball>()->IsDragging()) << "the press reached the ball";
  for (int i = 1; i <= 10; ++i) Pointer(PointerPhase::Move, press + Vector2(0, -20.0f * i));
  Pointer(PointerPhase::Up, press + Vector2(0, -200));
  ctx.Frame();
  EXPECT_EQ(gameplay().CurrentPhase(), Phase::Roll);

  ASSERT_TRUE(RunUntil(Phase::PreCrash, 10)) << "the ball reaches the pre-crash line";
  ASSERT_TRUE(RunUntil(Phase::Crash, 5));
  EXPECT_TRUE(gameplay().EffectButton->ActiveSelf());
  ASSERT_TRUE(RunUntil(Phase::End, 20)) << "the time-out ends the game";
  EXPECT_FALSE(gameplay().EffectButton->ActiveSelf());
}
}  // namespace
