// The blast: the fall-off table, one Effect hit per vehicle within reach, the ball popped up, the
// explosion scaled by the upgrade, and the end of the game.
#include <gtest/gtest.h>

#include "game/Gameplay.h"
#include "traffic/TrafficWorld.h"

namespace {
// The traffic world with a game controller over it (a stand-in ball and camera rig).
class BlastTest : public TrafficWorld {
 protected:
  // The base class goes first because it sets up the engine used here. The scene is not started,
  // so each test can still change the settings before it calls `StartScene`.
  void SetUp() override {
    TrafficWorld::SetUp();
    SceneObject* ball = engine.CreateObject("Ball");
    ball->GetTransform().SetPosition({0, 50, 0});
    SceneObject* rig = engine.CreateObject("Camera Rig");
    gameplay = engine.CreateObject("Gameplay")->AddComponent<Gameplay>();
    gameplay->WreckingBall = ball;
    gameplay->GameCameraParent = &rig->GetTransform();
    gameplay->EffectRadius = 10;
    gameplay->EffectForce = 20;
    gameplay->TimeAfterLaunchDuration = 1000;
  }

  Gameplay* gameplay = nullptr;
};

TEST_F(BlastTest, ThrowsTheVehiclesWithinTheUpgradedReachAlongTheFallOffAndEndsTheGame) {
  SceneObject* explosion = engine.CreateObject("Explosion", &templates->GetTransform());
  gameplay->EffectExplosion = explosion;
  // Both ends are equal, which leaves 1.5 as the only value in the range.
  upgrades->UpgradeDescs[1]._valueMinMax = {1.5f, 1.5f};
  StartScene();
  Vector3 ball = gameplay->WreckingBall->GetTransform().Position();
  // EffectRadius 10, EffectForce 20, u = 1.5: reach 15, factor (1 - d / 10) × 20 × 0.5.
  struct Case {
    float Distance;
    bool Thrown;
    float Factor;
  };
  // At 5 the factor is (1 - 0.5) × 10 = 5. At 12 it is (1 - 1.2) × 10 = -2: the reach grows to 15
  // but the fall-off still divides by 10, so the outer ring is pulled in and down. 16 is out of
  // reach.
  const Case cases[] = {{0, true, 10}, {5, true, 5}, {10, true, 0}, {12, true, -2}, {16, false, 0}};
  std::vector<Vehicle*> vehicles;
  for (const Case& c : cases) vehicles.push_back(Spawn(nullptr, ball + Vector3{c.Distance, 0, 0}, {0, 0, 1}));
  ctx.Frame();
  // Vehicles drive during the frame above, so they are put back to make the distances exact.
  for (size_t i = 0; i < std::size(cases); ++i) vehicles[i]->GetTransform().SetPosition(ball + Vector3{cases[i].Distance, 0, 0});

  gameplay->TriggerEffect();

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A vehicle at the ball's own position has no sideways direction and is thrown straight up.
    Vector3 dir = c.Distance > 0 ? Vector3{1, 0, 0} : Vector3::Zero();
    Vector3 expected = c.Thrown ? (Vector3::Up() + dir) * c.Factor : Vector3{0, 0, 10};
    EXPECT_EQ(vehicles[i]->GetComponent<Rigidbody>()->Velocity(), expected) << "d = " << c.Distance;
    EXPECT_EQ(vehicles[i]->IsDriving(), !c.Thrown) << "d = " << c.Distance;
  }
  // The vehicle at 10 counts as hit although its factor is 0.
  EXPECT_EQ(gameplay->HitVehicles().size(), 4u);
  EXPECT_EQ(scoring->GetScore(), 4 * 30) << "one Effect hit (10 × 3) per thrown vehicle";
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::End);
  EXPECT_FALSE(spawners->ActiveSelf());

  Transform& ballTransform = gameplay->WreckingBall->GetTransform();
  ASSERT_EQ(ballTransform.ChildCount(), 1);
  // The explosion appears as the ball's only child, scaled by the same 1.5.
  EXPECT_EQ(ballTransform.GetChild(0)->LocalScale(), (Vector3{1.5f, 1.5f, 1.5f}));
}

TEST_F(BlastTest, TheBallIsPoppedStraightUp) {
  StartScene();
  auto* body = gameplay->WreckingBall->AddComponent<Rigidbody>();
  body->SetVelocity({30, -3, 2});
  gameplay->TriggerEffect();
  // The old velocity is replaced, not added to: nothing of (30, -3, 2) remains, and 10 is half the
  // `EffectForce` of 20.
  EXPECT_EQ(body->Velocity(), (Vector3{0, 10, 0}));
}
}  // namespace
