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

// EffectRadius 10, EffectForce 20: reach u × 10, factor (1 − d / (u × 10)) × 20 × 0.5. The fall-off
// runs over the upgraded reach, so a bigger blast throws every vehicle at least as hard, and none
// towards the ball.
class BlastFallOffTest : public BlastTest, public testing::WithParamInterface<float> {};

TEST_P(BlastFallOffTest, ThrowsTheVehiclesWithinTheUpgradedReachAwayFromTheBallAndEndsTheGame) {
  struct Case {
    float Upgrade;
    float Distance;
    bool Thrown;
    float Factor;
  };
  const Case cases[] = {{1, 0, true, 10},      {1, 5, true, 5},         {1, 9, true, 1},   {1, 10, true, 0},
                        {1, 12, false, 0},     {1.5f, 0, true, 10},     {1.5f, 5, true, 20.0f / 3},
                        {1.5f, 10, true, 10.0f / 3}, {1.5f, 12, true, 2}, {1.5f, 15, true, 0}, {1.5f, 16, false, 0}};
  {
    float u = GetParam();
    SceneObject* explosion = engine.CreateObject("Explosion", &templates->GetTransform());
    gameplay->EffectExplosion = explosion;
    upgrades->UpgradeDescs[1]._valueMinMax = {u, u};
    StartScene();
    Vector3 ball = gameplay->WreckingBall->GetTransform().Position();
    std::vector<const Case*> mine;
    for (const Case& c : cases) {
      if (c.Upgrade == u) mine.push_back(&c);
    }
    // Those out of reach on the other side, clear of the others (a collision would stop them driving).
    auto place = [&](const Case& c) { return ball + Vector3{c.Thrown ? c.Distance : -c.Distance, 0, 0}; };
    std::vector<Vehicle*> vehicles;
    for (const Case* c : mine) vehicles.push_back(Spawn(nullptr, place(*c), {0, 0, 1}));
    ctx.Frame();
    for (size_t i = 0; i < mine.size(); ++i) vehicles[i]->GetTransform().SetPosition(place(*mine[i]));

    gameplay->TriggerEffect();

    int thrown = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
      const Case& c = *mine[i];
      Vector3 dir = c.Distance > 0 ? Vector3{1, 0, 0} : Vector3::Zero();
      Vector3 expected = c.Thrown ? (Vector3::Up() + dir) * c.Factor : Vector3{0, 0, 10};
      Vector3 v = vehicles[i]->GetComponent<Rigidbody>()->Velocity();
      EXPECT_NEAR(v.x, expected.x, 1e-4) << "d = " << c.Distance;
      EXPECT_NEAR(v.y, expected.y, 1e-4) << "d = " << c.Distance;
      EXPECT_NEAR(v.z, expected.z, 1e-4) << "d = " << c.Distance;
      if (c.Thrown) {
        EXPECT_GE(v.y, 0) << "never down, d = " << c.Distance;
        EXPECT_GE(Vector3::Dot(v, dir), 0) << "never towards the ball, d = " << c.Distance;
      }
      EXPECT_EQ(vehicles[i]->IsDriving(), !c.Thrown) << "d = " << c.Distance;
      thrown += c.Thrown ? 1 : 0;
    }
    EXPECT_EQ(gameplay->HitVehicles().size(), static_cast<size_t>(thrown));
    EXPECT_EQ(scoring->GetScore(), thrown * 30) << "one Effect hit (10 × 3) per thrown vehicle";
    EXPECT_EQ(gameplay->CurrentPhase(), Phase::End);
    EXPECT_TRUE(gameplay->EffectTriggered());
    EXPECT_FALSE(spawners->ActiveSelf());

    Transform& ballTransform = gameplay->WreckingBall->GetTransform();
    ASSERT_EQ(ballTransform.ChildCount(), 1);
    EXPECT_EQ(ballTransform.GetChild(0)->LocalScale(), (Vector3{u, u, u}));
  }
}

INSTANTIATE_TEST_SUITE_P(Upgrade, BlastFallOffTest, testing::Values(1.0f, 1.5f));

TEST_F(BlastTest, ThrownVehiclesTumbleOutwardsWithTheirThrow) {
  gameplay->EffectSpin = 0.5f;
  StartScene();
  Vector3 ball = gameplay->WreckingBall->GetTransform().Position();
  Vehicle* vehicle = Spawn(nullptr, ball + Vector3{5, 0, 0}, {0, 0, 1});
  Vehicle* beyond = Spawn(nullptr, ball + Vector3{0, 0, 30}, {0, 0, 1});
  ctx.Frame();
  vehicle->GetTransform().SetPosition(ball + Vector3{5, 0, 0});
  beyond->GetTransform().SetPosition(ball + Vector3{0, 0, 30});
  Vector3 spinBefore = beyond->GetComponent<Rigidbody>()->AngularVelocity();
  gameplay->TriggerEffect();
  // Factor 5: 5 × 0.5 rad/s about the horizontal axis across the throw.
  EXPECT_EQ(vehicle->GetComponent<Rigidbody>()->AngularVelocity(), Vector3::Cross(Vector3::Up(), {1, 0, 0}) * 2.5f);
  EXPECT_EQ(beyond->GetComponent<Rigidbody>()->AngularVelocity(), spinBefore) << "out of reach";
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
