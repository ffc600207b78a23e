// What the bonuses set in motion, on a small traffic world: the magnet's reach and its stop, the
// speed pad (the ball boosted once, vehicles each time), the spikes burst's ten steps and the
// vehicles it spears, and a pick-up taken only by the ball.
#include <gtest/gtest.h>

#include "bonus/Bonus.h"
#include "bonus/BonusMagnet.h"
#include "bonus/BonusSpeedBooster.h"
#include "bonus/BonusSpikes.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/sdk/Haptics.h"
#include "platform/time/GameClock.h"
#include "traffic/TrafficWorld.h"

namespace {
// Adds ready-made objects to the traffic world. Several tests call the trigger or step methods
// directly, so a crossing or an animation step happens exactly when the test says.
class BonusBehaviourTest : public TrafficWorld {
 protected:
  // The collider is needed because the tests hand it to OnTriggerEnter themselves; the tag is what
  // tells a ball from a car.
  SceneObject* Tagged(const char* name, const char* tag, Vector3 at) {
    SceneObject* object = engine.CreateObject(name);
    object->Tag = tag;
    object->GetTransform().SetPosition(at);
    object->AddComponent<SphereCollider>(0.5f);
    return object;
  }
  // A started vehicle of the traffic held still at `at`, so its distance to the ball is exact.
  Vehicle* WaitingAt(Vector3 at) {
    Vehicle* vehicle = Spawn(nullptr, at, {1, 0, 0});
    ctx.Frame();
    auto* body = vehicle->GetComponent<Rigidbody>();
    body->SetVelocity(Vector3::Zero());
    // The frame above lets the vehicle start and may move it, so it is stopped and put back.
    // Distances such as 20 against 20.01 depend on this.
    body->SetPosition(at);
    return vehicle;
  }
  // The collider sits on the mesh's object, not on the one holding the Vehicle, so a bonus given
  // it has to find its way to the vehicle.
  Collider& ModelColliderOf(Vehicle& vehicle) { return *vehicle.VehicleMesh()->GetSceneObject().GetComponent<Collider>(); }
};

TEST_F(BonusBehaviourTest, TheMagnetPullsVehiclesUpToItsReachOutOfTheTrafficUntilItIsStopped) {
  StartScene();
  SceneObject* ball = Tagged("Ball", "Ball", {0, 0, 0});
  // Just past the reach of 20, while the next vehicle stands exactly on it: the pair pins the
  // limit as inclusive.
  Vehicle* beyond = WaitingAt({0, 0, -20.01f});
  Vehicle* atReach = WaitingAt({20, 0, 0});
  auto* magnet = ball->AddComponent<BonusMagnet>();
  magnet->Setup(vehiclesParent, 100, 20);
  bool stopped = false;
  // Returns the local flag, so setting it later stops the magnet without another call to it.
  magnet->Stopped = [&] { return stopped; };
  ctx.StepPhysics();
  EXPECT_FALSE(atReach->IsDriving()) << "exactly at the reach: pulled out of the traffic";
  EXPECT_EQ(atReach->CollisionCount(), 0) << "its first collision still knocks it out";
  Vector3 gained = atReach->GetComponent<Rigidbody>()->Velocity();
  EXPECT_LT(gained.x, 0) << "a force towards the ball";
  // 100 of force on a mass of 1000 for a step of 0.02 s gives 0.002, negative because the ball
  // lies towards lower x.
  EXPECT_NEAR(gained.x, -100.0f / 1000.0f * 0.02f, 1e-5f) << "force over the step, by the body's mass";
  EXPECT_TRUE(beyond->IsDriving());

  stopped = true;  // the game is over
  // Well within the reach and given five steps, so only the stop can explain that it still drives.
  Vehicle* late = WaitingAt({5, 0, 0});
  ctx.StepPhysics(5);
  EXPECT_TRUE(late->IsDriving());
}

// A body under the vehicles' parent that is no vehicle is neither pulled nor does it stop the pull
// of the vehicles after it.
TEST_F(BonusBehaviourTest, AMagnetSkipsWhatIsNotAVehicle) {
  StartScene();
  SceneObject* ball = Tagged("Ball", "Ball", {0, 0, 0});
  // Created before the vehicle so that it comes first under the parent. It has a body and is
  // within reach, so being no vehicle is all that spares it.
  SceneObject* marker = engine.CreateObject("Marker", &vehiclesParent->GetTransform());
  marker->GetTransform().SetPosition({1, 5, 0});
  auto* markerBody = marker->AddComponent<Rigidbody>();
  // With gravity on, its velocity would change without any pull and the zero check would fail.
  markerBody->SetUseGravity(false);
  Vehicle* vehicle = WaitingAt({5, 0, 0});
  ball->AddComponent<BonusMagnet>()->Setup(vehiclesParent, 100, 20);
  ctx.StepPhysics(2);
  EXPECT_EQ(markerBody->Velocity(), Vector3::Zero());
  EXPECT_FALSE(vehicle->IsDriving());
  EXPECT_LT(vehicle->GetComponent<Rigidbody>()->Velocity().x, 0) << "the vehicle after it is still pulled";
}

TEST_F(BonusBehaviourTest, APadBoostsTheBallOnceAndEveryVehicleEachTimeItCrosses) {
  StartScene();
  SceneObject* pad = engine.CreateObject("Pad");
  auto* booster = pad->AddComponent<BonusSpeedBooster>();
  booster->SpeedBoost = 1.5f;
  int boosts = 0;
  booster->BallBoosted = [&] { ++boosts; };
  SceneObject* ball = Tagged("Ball", "Ball", {0, 0, 0});
  Vehicle* vehicle = WaitingAt({0, 0, 10});

  booster->OnTriggerEnter(*ball->GetComponent<Collider>());
  // The same ball again: the second crossing must not call BallBoosted.
  booster->OnTriggerEnter(*ball->GetComponent<Collider>());
  EXPECT_EQ(boosts, 1);

  auto* body = vehicle->GetComponent<Rigidbody>();
  body->SetVelocity({4, 0, 0});
  for (int crossing = 1; crossing <= 2; ++crossing) {
    // Read afresh on each pass because the effect builds up: a speed of 4 becomes 6, then 9, and
    // the body is lifted by 1 each time.
    Vector3 position = body->Position();
    Vector3 velocity = body->Velocity();
    booster->OnTriggerEnter(ModelColliderOf(*vehicle));
    EXPECT_FALSE(vehicle->IsDriving());
    EXPECT_EQ(vehicle->CollisionCount(), crossing);
    EXPECT_EQ(body->Position(), position + Vector3(0, 1, 0));
    EXPECT_EQ(body->Velocity(), velocity * 1.5f);
  }
  EXPECT_EQ(manager->HitVehicles().size(), 1u) << "left the traffic once";
  EXPECT_EQ(boosts, 1);
}

TEST_F(BonusBehaviourTest, APadsArrowsScrollOnGameTimeInItsOwnMaterial) {
  // One material for both pads, so a scroll written into it directly would show on the other pad
  // as well.
  auto shared = std::make_shared<Material>();
  SceneObject* pad = engine.CreateObject("Pad");
  AddMeshRenderer(*pad, Primitives::Plane(2, 4), shared);
  SceneObject* other = engine.CreateObject("Other Pad");
  AddMeshRenderer(*other, Primitives::Plane(2, 4), shared);
  auto* booster = pad->AddComponent<BonusSpeedBooster>();
  booster->ArrowSpeed = 2;
  ctx.Frame();
  ctx.Simulate(1);
  // A speed of 2 over one second gives an offset of 2, and the tolerance allows for 0.025 s of
  // scrolling.
  EXPECT_NEAR(booster->CurrentOffset().y, 2, 0.05f);
  EXPECT_EQ(booster->CurrentOffset().x, 0);
  EXPECT_NEAR(pad->GetComponent<MeshRenderer>()->GetMaterial()->GetTextureOffset(Material::BaseMap).y, 2, 0.05f);
  EXPECT_EQ(shared->GetTextureOffset(Material::BaseMap), Vector2()) << "the other pads keep theirs";

  float held = booster->CurrentOffset().y;
  Time::SetTimeScale(0);
  ctx.Simulate(1);
  EXPECT_EQ(booster->CurrentOffset().y, held) << "a pause of game time holds the arrows";
  // The time scale is global, so it is put back for whatever runs next.
  Time::SetTimeScale(1);
}

TEST_F(BonusBehaviourTest, TenStepsOfTheSpikesBurstShakeSixTimesAndRemoveIt) {
  SceneObject* burst = engine.CreateObject("Spikes Burst");
  auto* spikes = burst->AddComponent<BonusSpikes>();
  // The step is read inside the callback, so the list tells when each shake came and not just how
  // many there were: none at steps 1, 5, 9 and 10.
  std::vector<int> shakenAt;
  spikes->Shake = [&] { shakenAt.push_back(spikes->CurrentStep()); };
  Ref<SceneObject> handle = burst;
  for (int i = 0; i < 9; ++i) spikes->AnimStep();
  // Runs a frame before looking, so a removal asked for too early would show here and not pass
  // unnoticed.
  ctx.Frame();
  EXPECT_TRUE(handle) << "still there after nine steps";
  spikes->AnimStep();
  ctx.Frame();
  EXPECT_FALSE(handle);
  EXPECT_EQ(shakenAt, (std::vector<int>{2, 3, 4, 6, 7, 8}));
}

// The burst spears the vehicles over its rings as they rise from the centre outwards (reach 12 over
// four steps: 3, 6, 9, 12 across the ground, whatever the height): each vehicle once, thrown up and
// away from the centre, out of the traffic, with one Effect hit; one beyond the reach is left alone.
TEST_F(BonusBehaviourTest, TheSpikesBurstSpearsTheVehiclesOverItsRisingRingsOnceEach) {
  StartScene();
  struct Case {
    Vector3 at;
    int thrownAtStep;  // 0: never
  };
  // Ground distances are 2, 6, 6.5, 11.9 and 12.3 against rings of 3, 6, 9 and 12. The second lies
  // exactly on its ring and 3 up, so it covers both the inclusive edge and the ignored height.
  const Case cases[] = {{{2, 0, 0}, 1}, {{0, 3, -6}, 2}, {{-6.5f, 0, 0}, 3}, {{0, 0, 11.9f}, 4}, {{12.3f, 0, 0}, 0}};
  std::vector<Vehicle*> vehicles;
  for (const Case& c : cases) vehicles.push_back(WaitingAt(c.at));
  SceneObject* burst = engine.CreateObject("Spikes Burst");
  burst->GetTransform().SetPosition({0, -0.3f, 0});
  auto* spikes = burst->AddComponent<BonusSpikes>();
  spikes->VehiclesParent = vehiclesParent;
  spikes->Reach = 12;
  spikes->RisingSteps = 4;
  spikes->ThrowSpeed = 8;

  // Goes on past the four rising steps to the burst's tenth, so a second hit on a vehicle already
  // thrown would show in the score.
  for (int step = 1; step <= 10; ++step) {
    int32_t before = scoring->GetScore();
    spikes->AnimStep();
    int thrownNow = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
      // Once thrown, a vehicle stays out of the traffic, so it is due at its own step and at each
      // later one.
      bool due = cases[i].thrownAtStep != 0 && cases[i].thrownAtStep <= step;
      EXPECT_EQ(vehicles[i]->IsDriving(), !due) << "vehicle " << i << " after step " << step;
      if (cases[i].thrownAtStep != step) continue;
      ++thrownNow;
      Vector3 v = vehicles[i]->GetComponent<Rigidbody>()->Velocity();
      Vector3 away = cases[i].at;
      // The outward direction is measured on the ground only, as the vehicle at height 3 would
      // otherwise tilt it.
      away.y = 0;
      EXPECT_FLOAT_EQ(v.y, 8) << "vehicle " << i;
      EXPECT_NEAR(Vector3::Dot({v.x, 0, v.z}, away.Normalized()), 4, 1e-4f) << "vehicle " << i << ": outwards at half the speed";
    }
    // Steps 1 to 4 each throw one vehicle and add 30; from step 5 on the score must not move.
    EXPECT_EQ(scoring->GetScore() - before, thrownNow * 30) << "one Effect hit (10 x 3) per vehicle speared at step " << step;
  }
}

// Without the traffic to spear, or with no throw, the burst only shows.
TEST_F(BonusBehaviourTest, ASpikesBurstWithoutVehiclesOrThrowSpearsNothing) {
  StartScene();
  Vehicle* vehicle = WaitingAt({1, 0, 0});
  // The first pass has a throw speed of 8 but no parent, the second has the parent but no throw.
  // The vehicle is only 1 away, so distance is not what spares it.
  for (bool withParent : {false, true}) {
    SceneObject* burst = engine.CreateObject("Spikes Burst");
    auto* spikes = burst->AddComponent<BonusSpikes>();
    if (withParent) spikes->VehiclesParent = vehiclesParent;
    spikes->Reach = 12;
    spikes->ThrowSpeed = withParent ? 0 : 8;
    for (int step = 0; step < 4; ++step) spikes->AnimStep();
    EXPECT_TRUE(vehicle->IsDriving());
  }
}

TEST_F(BonusBehaviourTest, APickUpIsTakenOnceByTheBallAndByNothingElse) {
  ScopedRecordingHaptics haptics;
  SceneObject* pickUp = engine.CreateObject("Magnet Pick-up");
  auto* bonus = pickUp->AddComponent<Bonus>();
  bonus->Type = BonusType::Magnet;
  std::vector<BonusType> taken;
  bonus->Taken = [&](BonusType type, BonusRarity rarity) {
    taken.push_back(type);
    EXPECT_EQ(rarity, BonusRarity::Common);
  };
  Ref<SceneObject> handle = pickUp;
  // Has the same collider as the ball and differs in name and tag, so this shows that touching the
  // pick-up is not enough.
  SceneObject* vehicle = Tagged("Car", "Vehicle", {0, 0, 0});
  bonus->OnTriggerEnter(*vehicle->GetComponent<Collider>());
  // Gives a removal the chance to take effect before the handle is checked.
  ctx.Frame();
  EXPECT_TRUE(handle);
  EXPECT_TRUE(taken.empty());

  SceneObject* ball = Tagged("Ball", "Ball", {0, 0, 0});
  bonus->OnTriggerEnter(*ball->GetComponent<Collider>());
  bonus->OnTriggerEnter(*ball->GetComponent<Collider>());  // a second collider of the ball, same step
  ctx.Frame();
  EXPECT_FALSE(handle);
  EXPECT_EQ(taken, (std::vector<BonusType>{BonusType::Magnet}));
  // A single pulse for three touches: the car gave none, and the ball's second collider added
  // none.
  EXPECT_EQ(haptics.Recorder().Calls, (std::vector<std::string>{"pulse 15"}));
}
}  // namespace
