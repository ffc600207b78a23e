/*
 * Plays games on the first map by feeding pointer events and simulated time, then checks what came
 * of them: phases reached, steering arrows, camera distance, pop-ups and the finish's place. The
 * fixture loads the scene and lets a second pass; a test then takes the ball's screen point, feeds
 * Down, Move and Up from it, and runs frames until a phase arrives. Tests that try several draws
 * or screen sizes load the scene again for each and take the screen point afresh. The last two
 * tests do without the fixture and compare hashes of the end state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/GameScenes.h"
#include "game/Ball.h"
#include "game/Controls.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/StateHash.h"
#include "platform/render/Camera.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scoring/Scoring.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "traffic/Traffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficPoint.h"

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
  // Projects the ball's position through the main camera and drops the depth. The result holds
  // only for the current camera, scene and screen size, so tests take it right before the press.
  Vector2 BallOnScreen() {
    Vector3 p = Camera::Main()->WorldToScreenPoint(gameplay().WreckingBall->GetTransform().Position());
    return {p.x, p.y};
  }
  // Runs one frame after each event, so a press, a move and a release are handled in separate
  // frames and don't pile up in one.
  void Pointer(PointerPhase phase, Vector2 at) {
    engine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, phase, at});
    ctx.Frame();
  }
  // Frames until the phase is `phase` or `seconds` of real time have passed.
  bool RunUntil(Phase phase, double seconds) {
    return ctx.RunUntil([&] { return gameplay().CurrentPhase() == phase; }, seconds);
  }

  // Declared before the context, so the directory is set up first and, members being destroyed in
  // reverse order, outlasts the engine.
  TempDataDir dir{"downtown"};
  GameTestContext ctx;
};

TEST_F(DowntownGameTest, TheSteeringArrowsStayUpToSlideBackAtThePreCrashLine) {
  Vector2 press = BallOnScreen();
  Pointer(PointerPhase::Down, press);
  Pointer(PointerPhase::Move, press + Vector2(0, -150));
  Pointer(PointerPhase::Up, press + Vector2(0, -150));
  ASSERT_TRUE(RunUntil(Phase::Roll, 1));
  const Controls& controls = *gameplay().RegionControl->GetComponent<Controls>();
  ASSERT_TRUE(controls.ButtonsParent);
  ASSERT_FALSE(controls.Buttons.empty());
  ctx.Simulate(controls.UITransitionDuration + 0.1);
  const RectTransform& left = *controls.Buttons.front();
  float rest = left.AnchoredPosition().x;
  ASSERT_LT(rest, -100) << "slid out to the left while rolling";

  ASSERT_TRUE(RunUntil(Phase::PreCrash, 10));
  EXPECT_FALSE(gameplay().RegionControl->ActiveInHierarchy()) << "steering stops at the line";
  EXPECT_TRUE(controls.ButtonsParent->GetSceneObject().ActiveInHierarchy()) << "the arrows are still on screen";
  float atLine = left.AnchoredPosition().x;
  ctx.Frame();
  ctx.Frame();
  // The two checks below fit only a slide in progress: an arrow standing still would fail the
  // first, one that jumped straight to its place at 0 would fail the second.
  float later = left.AnchoredPosition().x;
  EXPECT_GT(later, atLine + 1) << "sliding back towards the middle";
  EXPECT_LT(later, 0);

  ctx.Simulate(controls.UITransitionDuration + 0.1);
  EXPECT_FALSE(controls.ButtonsParent->GetSceneObject().ActiveInHierarchy()) << "hidden once the slide is over";
  EXPECT_NEAR(left.AnchoredPosition().x, 0, 1e-3f);
}

// Distance in the ground plane (x, z) from `p` to the footprint of an unturned box.
float DistanceToFootprint(Vector3 p, Vector3 centre, Vector3 size) {
  // Within the box's extent on an axis that axis adds nothing, so a point inside gives 0. For a
  // box of 4 by 2 centred at the origin and a point at x 5, z 5: dx = 5 - 2 = 3, dz = 5 - 1 = 4,
  // distance 5.
  float dx = std::max(0.0f, std::fabs(p.x - centre.x) - size.x / 2);
  float dz = std::max(0.0f, std::fabs(p.z - centre.z) - size.z / 2);
  return std::hypot(dx, dz);
}

TEST_F(DowntownGameTest, TheFinishStandsOnTheBallsLineBeyondTheJunctionClearOfEveryLane) {
  const BoxCollider* finish = nullptr;
  for (const BoxCollider* box : engine().FindComponents<BoxCollider>(true)) {
    if (box->GetSceneObject().Tag == "Finish") finish = box;
  }
  ASSERT_TRUE(finish);
  Vector3 centre = finish->GetTransform().Position();
  Vector3 size = finish->Size();
  // DistanceToFootprint measures along the world axes, so its result below is only right while the
  // box is unturned.
  ASSERT_EQ(finish->GetTransform().Rotation(), Quaternion::Identity());
  EXPECT_LT(std::fabs(centre.z), size.z / 2) << "across the road's centre line, where the ball runs";
  EXPECT_LT(centre.x + size.x / 2, gameplay().TrafficCenter->Position().x) << "beyond the junction's centre";

  float halfWidth = 0;
  for (const VehicleDesc& kind : TrafficManager::Instance->Vehicles) {
    for (const BoxCollider* box : kind.Vehicle->GetComponents<BoxCollider>()) halfWidth = std::max(halfWidth, box->Size().x / 2);
  }
  // Without this, a list with no boxes would leave only the 0.5 margin and the lane checks would
  // pass too easily.
  ASSERT_GT(halfWidth, 0);
  // Driving vehicles keep within half a unit of their lane (the traffic soak test's bound).
  const float clearance = halfWidth + 0.5f;
  const Traffic* network = engine().FindComponents<Traffic>(true).front();
  for (const Ref<TrafficPoint>& from : network->TrafficPoints) {
    for (const Ref<TrafficPoint>& to : from->NextPoints) {
      Vector3 a = from->GetTransform().Position(), b = to->GetTransform().Position();
      // Checks 101 points on the straight line between the two, ends included; on a lane 50 units
      // long that is one every 0.5.
      for (int i = 0; i <= 100; ++i) {
        Vector3 p = Vector3::Lerp(a, b, static_cast<float>(i) / 100);
        ASSERT_GE(DistanceToFootprint(p, centre, size), clearance) << from->GetSceneObject().Name << " -> " << to->GetSceneObject().Name;
      }
    }
  }
}

// A weak launch may stop in the junction; a well drawn one that meets no vehicle rolls on to the
// backstop.
TEST_F(DowntownGameTest, AWellDrawnBallThatMissesTheTrafficBouncesOffTheFinish) {
  for (float draw : {150.0f, 400.0f}) {
    SCOPED_TRACE(draw);
    // Each draw needs a game of its own, as the round before has run to its end phase.
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    TrafficManager::Instance->VehicleSpawners->SetActive(false);  // an empty junction: nothing stops the ball before it
    Vector2 press = BallOnScreen();
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press - Vector2(0, draw));
    Pointer(PointerPhase::Up, press - Vector2(0, draw));
    ASSERT_TRUE(RunUntil(Phase::Crash, 15));
    // False here and true at the end pins the bump to the time between the start of the crash and
    // the end of the game.
    EXPECT_FALSE(gameplay().BumpedOnFinish()) << "not reached before the crash begins";
    ASSERT_TRUE(RunUntil(Phase::End, 20));
    EXPECT_TRUE(gameplay().BumpedOnFinish());
  }
}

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

// The ball's height on screen as a share of the screen's, counting `reach` world units either
// side of its centre.
float ScreenShare(Vector3 centre, float reach) {
  const Camera& camera = *Camera::Main();
  // Stepping along the camera's own up keeps the two points one above the other on screen however
  // the camera is tilted. With top at 400 and bottom at 328 on a screen 720 high the share is 72 /
  // 720 = 0.1.
  Vector3 up = camera.GetTransform().Up() * reach;
  float top = camera.WorldToScreenPoint(centre + up).y, bottom = camera.WorldToScreenPoint(centre - up).y;
  return std::fabs(top - bottom) / static_cast<float>(camera.PixelHeight());
}

TEST_F(DowntownGameTest, TheRollCameraBacksAwaySmoothlyAsTheBallGrowsSoItStaysASmallPartOfTheScreen) {
  const float radius = gameplay().WreckingBall->GetComponent<SphereCollider>()->Radius();
  for (Device::ScreenSize size : {Device::ScreenSize{1280, 720}, Device::ScreenSize{720, 1280}}) {
    SCOPED_TRACE(size.Width);
    Device::SetScreen(size);
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    gameplay().BonusesParent->SetActive(false);  // only the pick-ups this test hands out
    Vector2 press = BallOnScreen();
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press - Vector2(0, 40));
    Pointer(PointerPhase::Up, press - Vector2(0, 40));
    ASSERT_TRUE(RunUntil(Phase::Roll, 1));
    // Lets the camera finish its move into the roll view; otherwise that move would be taken for
    // backing away and spoil both the starting distance and the step sizes.
    ctx.Simulate(gameplay().RollCameraTransitionDuration + 0.5);
    Transform& ball = gameplay().WreckingBall->GetTransform();
    Transform& rig = *gameplay().GameCameraParent;
    float before = Vector3::Distance(rig.Position(), ball.Position());
    EXPECT_LT(ScreenShare(ball.Position(), radius), 0.15f);

    gameplay().TriggerBonus(BonusType::Size, BonusRarity::Common);
    gameplay().TriggerBonus(BonusType::Spikes, BonusRarity::Common);
    float largestStep = 0, last = before;
    // Keeps the biggest change of distance between neighbouring frames. If the distance starts at
    // 10, it has to end above 25 with every step under 0.5, which takes more than 30 of the 150
    // frames, so a sudden jump can't pass.
    for (int i = 0; i < 150; ++i) {
      ctx.Frame();
      float now = Vector3::Distance(rig.Position(), ball.Position());
      largestStep = std::max(largestStep, std::fabs(now - last));
      last = now;
    }
    ASSERT_EQ(gameplay().CurrentPhase(), Phase::Roll);
    float grown = ball.LocalScale().x;
    ASSERT_GT(grown, 4);
    EXPECT_GT(last, before * 2.5f) << "backed away along its offset";
    EXPECT_LT(largestStep, before * 0.05f) << "no jump from one frame to the next";
    EXPECT_LT(ScreenShare(ball.Position(), grown * radius), 0.25f) << "the grown ball";
    EXPECT_LT(ScreenShare(ball.Position(), grown * radius * gameplay().SpikesViewScale), 0.3f) << "with its spikes";
  }
  // The screen size belongs to Device and not to the fixture, so it would carry over into the
  // tests that run next.
  Device::SetScreen({});
}

// The pop-ups are drawn flat in their canvas's plane: a point of a pop-up's rectangle, on screen.
Vector2 PopupPointOnScreen(const Transform& canvas, const Transform& popup, Vector2 corner) {
  // The corner is an offset in canvas units, added without the pop-up's own turn or scale, and z
  // is put at 0, in the canvas plane. A pop-up at (10, 5) with corner (-3, 2) gives canvas point
  // (7, 7, 0), which then goes to the world and to the screen.
  Vector3 local = popup.LocalPosition();
  Vector3 world = canvas.TransformPoint({local.x + corner.x, local.y + corner.y, 0});
  Vector3 screen = Camera::Main()->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

TEST_F(DowntownGameTest, PopUpsOfAPileOfHitsAreLargeOutlinedAndApartOnTheCrashView) {
  for (Device::ScreenSize size : {Device::ScreenSize{1280, 720}, Device::ScreenSize{720, 1280}}) {
    SCOPED_TRACE(size.Width);
    Device::SetScreen(size);
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    TrafficManager::Instance->VehicleSpawners->SetActive(false);  // only the hits this test makes
    Vector2 press = BallOnScreen();
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press - Vector2(0, 150));
    Pointer(PointerPhase::Up, press - Vector2(0, 150));
    ASSERT_TRUE(RunUntil(Phase::Crash, 15));

    Scoring& scoring = *Scoring::Instance;
    const Transform& canvas = scoring.CanvasWorld->GetTransform();
    Vector3 spot = gameplay().TrafficCenter->Position();
    // All eight land on the same spot, the hardest case for keeping them apart, and i % 3 runs
    // through the vehicle types as 0, 1, 2, 0, 1, 2, 0, 1.
    for (int i = 0; i < 8; ++i) scoring.RegisterHit(static_cast<VehicleType>(i % 3), HitType::Vehicle, spot);
    ctx.Frame();
    std::vector<Transform*> popups = canvas.Children();
    ASSERT_EQ(popups.size(), 8u);
    struct ScreenBox {
      Vector2 Min, Max;
    };
    std::vector<ScreenBox> boxes;
    for (Transform* popup : popups) {
      const Text& text = *popup->GetSceneObject().GetComponent<Text>();
      const Outline* rim = popup->GetSceneObject().GetComponent<Outline>();
      ASSERT_TRUE(rim && rim->Enabled()) << "outlined";
      EXPECT_GE(rim->EffectColor.a, 0.8f);
      EXPECT_GE(rim->EffectDistance.x, 2);
      float half = text.PreferredSize().x * 0.5f, em = text.FontSize * 0.5f;
      Vector2 a = PopupPointOnScreen(canvas, *popup, {-half, -em}), b = PopupPointOnScreen(canvas, *popup, {half, em});
      // Sorts the corners per axis, since the projection may swap which one is smaller; the
      // overlap sums below need Min below Max.
      boxes.push_back({{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}});
      EXPECT_GE(boxes.back().Max.y - boxes.back().Min.y, static_cast<float>(size.Height) * 0.06f) << "a readable height";
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        float w = std::min(boxes[i].Max.x, boxes[j].Max.x) - std::max(boxes[i].Min.x, boxes[j].Min.x);
        float h = std::min(boxes[i].Max.y, boxes[j].Max.y) - std::max(boxes[i].Min.y, boxes[j].Min.y);
        float area = (boxes[i].Max.x - boxes[i].Min.x) * (boxes[i].Max.y - boxes[i].Min.y);
        // A negative w or h is a gap. Both have to be positive before multiplying, or two gaps
        // such as -10 and -5 would count as an overlap of 50. Up to 5% of the first box is let
        // through: 200 for a box of 100 by 40.
        EXPECT_LE(w > 0 && h > 0 ? w * h : 0, 0.05f * area) << "pop-ups " << i << " and " << j << " apart on screen";
      }
    }
  }
  Device::SetScreen({});
}
}  // namespace

namespace {
// Plays a fixed game on the first map from a first start's save and hashes where everything ended up.
// The fresh data directory keeps whatever save the machine's own data directory holds out of it.
uint64_t PlayAndHash() {
  TempDataDir dir{"determinism"};
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  GameScenes::AddAll(engine);
  engine.LoadSceneNow(GameScenes::DowntownScene);
  ctx.Simulate(1.0);
  Vector3 ball = Gameplay::Instance->WreckingBall->GetTransform().Position();
  Vector3 screen = Camera::Main()->WorldToScreenPoint(ball);
  auto& input = engine.Require<InputSystem>();
  // Each event gets its own frame, as in the fixture's Pointer. The offsets and the number of
  // frames shape the end state, so changing one can change the pinned hash.
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {screen.x, screen.y}});
  ctx.Frame();
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Move, {screen.x + 30, screen.y - 150}});
  ctx.Frame();
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {screen.x + 30, screen.y - 150}});
  ctx.Simulate(8.0);

  return StateHash(engine);
}

// The hash of the scripted game as the game plays it today. A change of behaviour changes it: when
// the change is meant, put the new value here and say so in the commit.
constexpr uint64_t kExpectedDowntownHash = 16348761302150301022ull;

// Both games run in one process, each with its own directory and engine, so state left behind by
// the first can show up as well. A change that alters both alike goes unnoticed here; the pinned
// hash is there for that.
TEST(DowntownDeterminismTest, TwoIdenticalGamesEndBitForBitAlike) { EXPECT_EQ(PlayAndHash(), PlayAndHash()); }

TEST(DowntownDeterminismTest, TheScriptedGameEndsWhereItDidWhenItsHashWasPinned) {
  EXPECT_EQ(PlayAndHash(), kExpectedDowntownHash);
}
}  // namespace
