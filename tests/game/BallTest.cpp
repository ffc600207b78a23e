/*
 * Plays the ball with a pointer, from press through drag to release, and checks how the drag
 * becomes a draw, a launch speed and the look of the sling. A press goes in two ways, as pointer
 * state fed to the input and as a direct OnPointerDown call, while moves go through the pointer
 * state alone and show after the next step. A release takes effect on the steps that follow it,
 * first as the launch and then as the Roll phase. The ball starts at (0, 1, 0) facing negative x,
 * so drawing it back raises x. The sling tests add their parts to the same fixture and drive them
 * with the same helpers.
 */
#include <gtest/gtest.h>

#include "SpineFixture.h"
#include "platform/input/PointerEvent.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiImage.h"

namespace {
class BallTest : public SpineFixture {
 protected:
  // Presses the ball at `at` (as the input system would route it) and records the pointer there.
  void Press(Vector2 at) {
    // The pointer is moved and stepped before the press, so that the drag starts from this point
    // and not from wherever the pointer was last.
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
  // Subtracts the ball's start position, so a result of zero means it has not been drawn.
  Vector3 Offset() const { return ball->GetTransform().Position() - Vector3(0, 1, 0); }
};

TEST_F(BallTest, TheSameFingerMoveDrawsTheSameWorldDistanceOnAnyScreenHeight) {
  struct Case {
    int Height;
    float Pixels;
  };
  // Each move is a tenth of the screen height, and each must give 2 world units: a full height is
  // worth 20 units, or 40 pixels a unit at height 800.
  for (Case c : {Case{800, 80}, Case{1600, 160}, Case{400, 40}}) {
    Device::SetScreen({800, c.Height});
    Press({400, 400});
    // Screen y grows upwards, so a smaller y is a pull down the screen, which draws the ball back
    // along positive x.
    MoveTo({400, 400 - c.Pixels});
    EXPECT_EQ(Offset(), Vector3(2, 0, 0)) << "height " << c.Height;
    // Put things back for the next case without releasing (a release launches).
    MoveTo({400, 400});
  }
}

TEST_F(BallTest, TheBallNeverGoesForwardOfItsStartAndStaysWithinReach) {
  Press({400, 400});
  // 40 pixels right are 1 unit of z. The 100 pixels up would be 2.5 units forward and are dropped.
  MoveTo({440, 500});  // up the screen and right: forward is refused, sideways follows
  EXPECT_EQ(Offset(), Vector3(0, 0, 1));
  // 5400 pixels down would be 135 units; the reach holds the draw at 4.
  MoveTo({400, -5000});  // far down: clipped at MaxDrag
  EXPECT_NEAR(Offset().Magnitude(), 4.0f, 1e-4f);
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
  // Press steps before it calls OnPointerDown, so this is the first frame that sees the ball held.
  // Without it the release would not launch, as the next test shows.
  Step();
  Release();
  Step(2);
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::Roll);
  // The launch speed runs from 10 at ratio 0 to 30 at ratio 1. The tolerance leaves room for what
  // the physics steps have already changed.
  EXPECT_NEAR(body->Velocity().Magnitude(), 10.0f, 0.5f);
}

TEST_F(BallTest, APressAndReleaseBeforeAnyFrameSawItDoNotLaunch) {
  Step();
  PointerEvent event;
  event.Position = {400, 400};
  // Press and release come with no step between them, so no frame ever sees the ball held.
  ballComponent->OnPointerDown(event);
  Release();
  // Several steps give a late launch time to show itself.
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
  // If the drag were obeyed it would pull the ball towards positive x, while the rolling ball's x
  // falls.
  MoveTo({400, 100});
  EXPECT_FALSE(ballComponent->IsDragging());
  EXPECT_LT(ball->GetTransform().Position().x, x) << "the ball rolls on; the drag does not pull it back";
}

// The sling's parts as a map scene gives them: a band standing 2 to the side of the ball's start,
// an arrow, a gauge and the ball's render holder.
class BallPullTest : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    Engine& engine = ctx.GetEngine();
    view = engine.CreateObject("Sling");
    SceneObject* band = engine.CreateObject("Band", &view->GetTransform());
    // The ball starts at (0, 1, 0), so the band's post is 2 units to its side.
    band->GetTransform().SetPosition({0, 1, 2});
    arrow = engine.CreateObject("Arrow", &view->GetTransform());
    gauge = engine.CreateObject("Gauge");
    fill = engine.CreateObject("Fill", &gauge->GetTransform())->AddComponent<UiImage>();
    // The render holder is a child of the ball, so it can be squashed without scaling the ball's
    // own transform and collider.
    render = engine.CreateObject("Render", &ball->GetTransform());
    ballComponent->PullView = view;
    ballComponent->PullBands = {&band->GetTransform()};
    ballComponent->AimArrow = &arrow->GetTransform();
    ballComponent->AimArrowScale = {1, 2};
    ballComponent->AimArrowGap = 3;
    ballComponent->PowerGauge = gauge;
    ballComponent->PowerFill = fill;
    ballComponent->RenderTransform = &render->GetTransform();
    ballComponent->PullSquash = 0.2f;
    ballComponent->PullReleaseDuration = 0.3f;
    // The local variable hides the field of the same name, hence this->.
    this->band = &band->GetTransform();
  }
  SceneObject* view = nullptr;
  Transform* band = nullptr;
  SceneObject* arrow = nullptr;
  SceneObject* gauge = nullptr;
  UiImage* fill = nullptr;
  SceneObject* render = nullptr;
};

TEST_F(BallPullTest, TheSlingAndGaugeFollowTheDrawWhileHeldAndLeaveWithTheRelease) {
  Step();
  EXPECT_FALSE(view->ActiveSelf()) << "nothing before the press";
  EXPECT_FALSE(gauge->ActiveSelf());
  Press({400, 400});
  struct Case {
    float Pixels;  // down the screen; 40 pixels are one world unit on this 800-pixel screen
    float Ratio;
  };
  // 160 pixels are 4 units, the full draw. 600 pixels would be 15 units and must still read as
  // ratio 1.
  for (Case c : {Case{0, 0}, Case{40, 0.25f}, Case{120, 0.75f}, Case{160, 1}, Case{600, 1}}) {
    SCOPED_TRACE(c.Pixels);
    MoveTo({400, 400 - c.Pixels});
    float draw = 4 * c.Ratio;
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_TRUE(gauge->ActiveSelf());
    EXPECT_NEAR(ballComponent->DrawRatio(), c.Ratio, 1e-4f);
    EXPECT_NEAR(fill->FillAmount(), c.Ratio, 1e-4f);
    // The band spans a right triangle with 2 units sideways and the draw backwards: at ratio 0.75
    // the draw is 3 and the length √13, about 3.61.
    EXPECT_NEAR(band->LocalScale().z, std::hypot(2.0f, draw), 1e-4f) << "from its post to the ball";
    // AimArrowScale runs from 1 with no draw to 2 at full draw, which gives 1 + ratio.
    EXPECT_NEAR(arrow->GetTransform().LocalScale().z, 1 + c.Ratio, 1e-4f);
    EXPECT_EQ(arrow->GetTransform().Position(), ball->GetTransform().Position() + ball->GetTransform().Forward() * 3);
    EXPECT_NEAR(render->GetTransform().LocalScale().z, 1 - 0.2f * c.Ratio, 1e-4f) << "squashed along the pull";
    EXPECT_EQ(ball->GetTransform().LocalScale(), Vector3::One()) << "the body keeps its scale";
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->Radius(), 1.0f);
  }
  Release();
  Step();
  EXPECT_TRUE(ballComponent->IsLaunched());
  EXPECT_FALSE(view->ActiveSelf()) << "gone with the release";
  EXPECT_FALSE(gauge->ActiveSelf());
  // The steps must outlast PullReleaseDuration, 0.3 seconds, for the render holder to be back at
  // full size.
  Step(20);
  EXPECT_EQ(render->GetTransform().LocalScale(), Vector3::One()) << "sprung back";
  EXPECT_EQ(ball->GetTransform().LocalScale(), Vector3::One());
}

TEST_F(BallPullTest, APressAndReleaseBeforeAnyFrameSawItShowNoSling) {
  Step();
  PointerEvent event;
  event.Position = {400, 400};
  ballComponent->OnPointerDown(event);
  Release();
  Step();
  EXPECT_FALSE(view->ActiveSelf());
  EXPECT_FALSE(gauge->ActiveSelf());
}
}  // namespace
