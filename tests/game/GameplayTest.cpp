/*
 * Follows the game controller from launch to end: launch speed, steering, lane limits, the finish,
 * the crash countdown and the closing slow motion. Each test adjusts the fixture's tuning,
 * launches, then steps physics frames and reads the phase, the ball's velocity or the controls.
 * Phases run from Roll through PreCrash to Crash and End, and the time-out can cut in at an
 * earlier one. Tests reach a phase by moving the line at PreCrashX or by changing the durations.
 */
#include <gtest/gtest.h>

#include "SpineFixture.h"

namespace {
using GameplayTest = SpineFixture;

class LaunchSpeedTest : public SpineFixture, public ::testing::WithParamInterface<std::pair<float, float>> {};

TEST_P(LaunchSpeedTest, LaunchSpeedFollowsTheForceRatio) {
  auto [ratio, speed] = GetParam();
  Launch(ratio);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::Roll);
  EXPECT_EQ(body->Velocity(), Vector3(-speed, 0, 0));
  EXPECT_FALSE(body->IsKinematic());
}
// The fixture's range is 10 to 30, so a ratio of 0.5 gives 10 + 0.5 × 20 = 20. A ratio of 3 is
// held at the top speed instead of reaching 70.
INSTANTIATE_TEST_SUITE_P(Ratios, LaunchSpeedTest,
                         ::testing::Values(std::pair{0.0f, 10.0f}, std::pair{1.0f, 30.0f}, std::pair{0.5f, 20.0f},
                                           std::pair{3.0f, 30.0f}));

TEST_F(GameplayTest, VehicleContactsAreOffUntilTheLaunch) {
  Step();
  for (auto [a, b] : Layers::MapGameContactPairs) EXPECT_TRUE(PhysicsLayers::GetIgnoreLayerCollision(a, b));
  // Only the listed pairs are switched off; the ball still needs the floor while it waits.
  EXPECT_FALSE(PhysicsLayers::GetIgnoreLayerCollision(Layers::Ball, Layers::Environment));
  Launch(0.5f);
  for (auto [a, b] : Layers::MapGameContactPairs) EXPECT_FALSE(PhysicsLayers::GetIgnoreLayerCollision(a, b));
  EXPECT_TRUE(region->ActiveSelf()) << "the steering controls appear at the launch";
}

TEST_F(GameplayTest, ARollThatNeverReachesTheLineEndsAtTheTimeOut) {
  // Out of reach: at 30 units per second the ball covers about 300 units in the 10 s of the game.
  gameplay->PreCrashX = -1000;
  Launch(1);
  // The loop checks that the roll does not end early. Its margin of 1 ms absorbs rounding in the
  // summed game time, and the single step after it goes past the deadline.
  float deadline = gameplay->LaunchTime() + gameplay->TimeAfterLaunchDuration;
  while (Time::GameTime() <= deadline - 0.001f) {
    ASSERT_EQ(gameplay->CurrentPhase(), Phase::Roll);
    Step();
  }
  Step();
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::End);
  EXPECT_TRUE(gameplay->IsEnded());
  EXPECT_TRUE(region->ActiveSelf()) << "a game that ends rolling leaves the controls on screen";
  EXPECT_FALSE(effectButton->ActiveSelf());
}

TEST_F(GameplayTest, AFlightLongerThanTheGameEndsItInPreCrashWithoutTheBlastButton) {
  gameplay->PreCrashX = -2;
  // The flight to the crash view would take 50 s, but the game ends after 10 s, so Crash is never
  // entered and the button never shown.
  gameplay->CrashCameraTransitionDuration = 50;
  Launch(1);
  Step(30);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::PreCrash);
  EXPECT_FALSE(region->ActiveSelf()) << "the controls leave at the line";
  Step(600);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::End);
  EXPECT_FALSE(effectButton->ActiveSelf());
}

TEST_F(GameplayTest, CrashCountdownRunsFromZeroToExactlyOneAtTheTimeOut) {
  gameplay->PreCrashX = -2;
  Launch(1);
  while (gameplay->CurrentPhase() != Phase::Crash) Step();
  EXPECT_FLOAT_EQ(countdown->FillAmount(), 0.0f);
  EXPECT_FLOAT_EQ(gameplay->GetCrashCurrentProgressRatio(), 0.0f);
  EXPECT_TRUE(effectButton->ActiveSelf());
  EXPECT_FLOAT_EQ(body->Drag(), gameplay->DragCrash);

  float last = 0;
  while (gameplay->CurrentPhase() == Phase::Crash) {
    // Read before the step, so after the loop it holds the value of the last frame spent in Crash.
    last = countdown->FillAmount();
    EXPECT_FALSE(gameplay->IsEnded());
    Step();
  }
  EXPECT_NEAR(last, 1.0f, 1e-3f) << "the last crash frame falls on the time-out";
  EXPECT_LE(last, 1.0f + 1e-5f);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::End);
}

TEST_F(GameplayTest, AFlightEndingExactlyAtTheDeadlineShowsAFullCountdownRatherThanNaN) {
  gameplay->PreCrashX = -2;
  gameplay->CrashCameraTransitionDuration = 0.02f;  // the crash view is reached one frame after the line
  // Keeps the time-out far away until the frame that ends the flight is known; the duration is
  // then cut to fit it.
  gameplay->TimeAfterLaunchDuration = 1000;
  Launch(1);
  while (gameplay->CurrentPhase() != Phase::PreCrash) Step();
  // The next frame ends the flight; make that frame's game time the deadline exactly.
  float flightEnd = static_cast<float>(Time::GameTime() + GameClock::PhysicsStep);
  gameplay->TimeAfterLaunchDuration = flightEnd - gameplay->LaunchTime();
  Step();
  ASSERT_EQ(gameplay->CurrentPhase(), Phase::Crash);
  // Both the time elapsed in the crash and its whole span are zero here, and a plain division
  // would be 0/0.
  EXPECT_EQ(gameplay->GetCrashCurrentProgressRatio(), 1.0f) << "nothing left to count down";
  EXPECT_EQ(countdown->FillAmount(), 1.0f);
}

TEST_F(GameplayTest, SteeringWaitsForTheFirstContactThenTurnsTowardsTheHeldHalf) {
  ball->GetTransform().SetPosition({0, 8, 0});  // launched in the air: no contact for a while
  gameplay->SetScreenTouch(true, {700, 400});
  Launch(0.5f);
  Step(5);
  EXPECT_NEAR(body->Velocity().z, 0.0f, 1e-6f) << "no steering before the ball has touched anything";
  Step(40);  // landed about 20 steps ago
  EXPECT_GT(body->Velocity().z, 1.0f) << "holding the right half turns the ball towards +z";
}

TEST_F(GameplayTest, TheMiddleColumnSteersLeft) {
  // With 401 columns the middle one is 200, with 200 columns on either side. It must count as
  // left, and 201 is the first on the right.
  Device::SetScreen({401, 800});
  struct Case {
    float X;
    float Sign;
  };
  Launch(0.5f);
  Step(5);  // on the ground: steering works
  for (Case c : {Case{200, -1}, Case{201, 1}, Case{0, -1}, Case{400, 1}}) {
    // Reset for each case, so the turn from the previous one cannot decide the sign.
    body->SetVelocity({-10, 0, 0});
    gameplay->SetScreenTouch(true, {c.X, 100});
    Step();
    EXPECT_GT(body->Velocity().z * c.Sign, 0.0f) << "x = " << c.X;
  }
}

TEST_F(GameplayTest, MinimumSpeedKeepsDirectionAndABallAtRestStaysAtRest) {
  // Launches at speed zero, below MinSpeed. A zero vector cannot be scaled up to 5, so the ball
  // has to stay put.
  gameplay->Speed0MinMax = {0, 0};
  gameplay->MinSpeed = 5;
  Launch(0);
  Step(3);
  EXPECT_NEAR(body->Velocity().Magnitude(), 0.0f, 0.05f) << "no direction to keep";

  body->SetVelocity({-2, 0, 0});
  Step();
  EXPECT_NEAR(body->Velocity().x, -5.0f, 0.3f);
}

TEST_F(GameplayTest, LeavingTheLaneBandPutsTheBallBackHeadingStraightDown) {
  Launch(0.5f);
  Step(3);
  for (auto [z, back] : {std::pair{7.0f, 5.9f}, std::pair{-6.5f, -5.9f}}) {
    Vector3 p = ball->GetTransform().Position();
    body->SetPosition({p.x, p.y, z});
    // The speed is 10, since 6² + 8² = 100, and all of it must end up along -x. Both positions lie
    // outside the band of ±6 and come back to 5.9, just inside.
    body->SetVelocity({-6, 0, 8});
    Step();
    EXPECT_NEAR(ball->GetTransform().Position().z, back, 0.05f);
    EXPECT_NEAR(body->Velocity().x, -10.0f, 0.3f) << "same speed, along -x";
    EXPECT_NEAR(body->Velocity().z, 0.0f, 0.05f);
  }
}

TEST_F(GameplayTest, TheFinishBouncesOncePerGame) {
  Launch(0.5f);
  gameplay->BumpOnFinish();
  EXPECT_EQ(body->Velocity(), Vector3(4, 8, 0));
  // A velocity unlike the bounce makes a second one visible: it must stay untouched.
  body->SetVelocity({-3, 0, 0});
  gameplay->BumpOnFinish();
  EXPECT_EQ(body->Velocity(), Vector3(-3, 0, 0));
}

TEST_F(GameplayTest, AFinishAsTheFirstContactBouncesAndEnablesSteering) {
  SceneObject* finish = ctx.GetEngine().CreateObject("Finish");
  finish->Tag = "Finish";
  finish->GetTransform().SetPosition({-4, 1, 0});
  finish->AddComponent<BoxCollider>(Vector3(1, 4, 10));
  // The ball's underside is 0.2 above the floor, while its front is 2.5 units from the box. At
  // speed 30 that takes under 0.1 s, so it hits the finish before it lands.
  ball->GetTransform().SetPosition({0, 1.2f, 0});  // just above the floor
  gameplay->BumpOnFinishForce = 2;
  gameplay->SetScreenTouch(true, {700, 100});
  Launch(1);
  Step(30);
  EXPECT_GT(ball->GetTransform().Position().x, -3.5f) << "bounced back off the finish";
  EXPECT_NE(body->Velocity().z, 0.0f) << "steering works after that first contact";
}

TEST_F(GameplayTest, SlowMotionFollowsItsCurveInRealTimeAndOpensTheRewardsOnce) {
  int rewardCalls = 0;
  gameplay->SlowMotionOver = [&] { ++rewardCalls; };
  Launch(0.5f);
  gameplay->EndGame();
  EXPECT_TRUE(effects->Started());
  ctx.Frame(1.0 / 60);
  for (int i = 0; i < 59; ++i) ctx.Frame(1.0 / 60);  // one real second
  // One second is half of the 2 s slow motion, and the curve climbs from 0.1 to 1, which gives
  // 0.55.
  EXPECT_NEAR(Time::TimeScale(), 0.1f + 0.9f * 0.5f, 0.02f);
  for (int i = 0; i < 300; ++i) ctx.Frame(1.0 / 60);
  EXPECT_EQ(rewardCalls, 1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(GameplayTest, EndGameRunsOnceAndTheSceneStartsAtNormalSpeed) {
  Time::SetTimeScale(0.2f);
  Step();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "a scene start undoes the previous slow motion";
  gameplay->PreCrashX = -2;
  Launch(1);
  while (gameplay->CurrentPhase() != Phase::Crash) Step();
  gameplay->EndGame();
  // Serves as a marker: running the end a second time would hide the button again.
  effectButton->SetActive(true);
  Step(900);  // far past the time-out: the time-out skips End
  EXPECT_TRUE(effectButton->ActiveSelf());
}
}  // namespace
