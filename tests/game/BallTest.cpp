/*
 * Drives the ball's press, drag and release and checks how far it is drawn, when it launches and
 * at what speed. A press moves the pointer, steps a frame and then calls the ball's handler
 * directly; a move only feeds the pointer and steps. A release calls the handler without a step,
 * so tests must step before they look for the launch or the Roll phase.
 */
#include <gtest/gtest.h>

#include "SpineFixture.h"
#include "platform/input/PointerEvent.h"

namespace {
class BallTest : public SpineFixture {
 protected:
  // Presses the ball at `at` (as the input system would route it) and records the pointer there.
  void Press(Vector2 at) {
    FeedPointer(PointerEvent::MouseId, PointerPhase::Move, at);
    Step();
    PointerEvent event;
    event.Position = at;
    ballComponent->OnPointerDown(event);
  }
  void MoveTo(Vector2 at) {
    FeedPointer(PointerEvent::MouseId, PointerPhase::Move, at);
    Step();
  }
  void Release() { ballComponent->OnPointerUp(PointerEvent{}); }
  // Distance drawn from the ball's starting point, (0, 1, 0).
  Vector3 Offset() const { return ball->GetTransform().Position() - Vector3(0, 1, 0); }
};

TEST_F(BallTest, TheSameFingerMoveDrawsTheSameWorldDistanceOnAnyScreenHeight) {
  struct Case {
    int Height;
    float Pixels;
  };
  // Each move is a tenth of its screen height (80 of 800, 160 of 1600, 40 of 400), so each must
  // draw 2 units.
  for (Case c : {Case{800, 80}, Case{1600, 160}, Case{400, 40}}) {
    Device::SetScreen({800, c.Height});
    Press({400, 400});
    MoveTo({400, 400 - c.Pixels});
    EXPECT_EQ(Offset(), Vector3(2, 0, 0)) << "height " << c.Height;
    // Put things back for the next case without releasing (a release launches).
    MoveTo({400, 400});
  }
}

TEST_F(BallTest, TheBallNeverGoesForwardOfItsStartAndStaysWithinReach) {
  Press({400, 400});
  MoveTo({440, 500});  // up the screen and right: forward is refused, sideways follows
  // Right on the screen is +z and down is +x, so the upward part, which would give a negative x,
  // is dropped while 40 pixels sideways still give 1 unit.
  EXPECT_EQ(Offset(), Vector3(0, 0, 1));
  MoveTo({400, -5000});  // far down: clipped at MaxDrag
  EXPECT_NEAR(Offset().Magnitude(), 4.0f, 1e-4f);
  // The length is clipped but the direction kept: nearly all of the 4 units lie along x.
  EXPECT_GT(Offset().x, 3.99f);
  EXPECT_EQ(ball->GetTransform().Forward(), (aim->GetTransform().Position() - ball->GetTransform().Position()).Normalized())
      << "keeps facing the aim point";
  Release();
  Step();
  EXPECT_TRUE(ballComponent->IsLaunched());
  Step();
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::Roll);
  EXPECT_NEAR(body->Velocity().Magnitude(), 30.0f, 0.5f) << "a full draw launches at full speed";
}

TEST_F(BallTest, APressWithoutMovementLaunchesAtRatioZero) {
  Press({400, 400});
  Step();
  Release();
  Step(2);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::Roll);
  EXPECT_NEAR(body->Velocity().Magnitude(), 10.0f, 0.5f);
}

// The press needs a frame to register before the release, yet it still clears the menus.
TEST_F(BallTest, APressAndReleaseBeforeAnyFrameSawItDoNotLaunch) {
  Step();
  PointerEvent event;
  event.Position = {400, 400};
  ballComponent->OnPointerDown(event);
  Release();
  Step(3);
  EXPECT_FALSE(ballComponent->IsLaunched());
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::Launch);
  EXPECT_TRUE(gameplay->IsInGameplay()) << "the menus were cleared all the same";

  Press({400, 400});
  Step();
  Release();
  Step(2);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::Roll) << "the next press works";
}

TEST_F(BallTest, PointerEventsAfterTheReleaseChangeNothing) {
  Press({400, 400});
  MoveTo({400, 360});
  Release();
  Step(2);
  Press({400, 400});
  float x = ball->GetTransform().Position().x;
  MoveTo({400, 100});
  EXPECT_FALSE(ballComponent->IsDragging());
  // The launch rolls towards -x, while the downward move would draw towards +x, so a falling x
  // shows that the drag is ignored.
  EXPECT_LT(ball->GetTransform().Position().x, x) << "the ball rolls on; the drag does not pull it back";
}
}  // namespace
