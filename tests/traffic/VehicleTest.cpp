// Vehicles: the knock-out, scored collisions under the count and the cooldown, the blast's hit,
// StopDriving, and the border volumes.
#include <gtest/gtest.h>

#include "TrafficWorld.h"
#include "traffic/VehicleDestructor.h"

namespace {
class VehicleTest : public TrafficWorld {
 protected:
  // The tag doubles as the object's name and decides which hit score applies. There is no
  // Rigidbody here; a test that needs a moving obstacle adds one itself.
  SceneObject* Obstacle(const char* tag, Vector3 position) {
    SceneObject* object = engine.CreateObject(tag);
    object->Tag = tag;
    object->GetTransform().SetPosition(position);
    object->AddComponent<BoxCollider>(Vector3{2, 4, 8});
    return object;
  }
  // A started vehicle driving +x from the origin, without a route.
  Vehicle* Driving() {
    // A null entry skips the route registration, so the vehicle just keeps its heading. The frame
    // that follows runs its start-up, which needs the vehicle mix already drawn by StartScene.
    Vehicle* vehicle = Spawn(nullptr, {0, 0, 0}, {1, 0, 0});
    ctx.Frame();
    return vehicle;
  }
  // Calls the contact handler directly, without the physics step. Obstacles can therefore stand
  // far away at height 100, and contacts happen exactly when a test asks for them.
  void Touch(Vehicle& vehicle, SceneObject& other) {
    Collision collision;
    collision.Other = &other;
    collision.OtherCollider = other.GetComponent<Collider>();
    vehicle.OnContactBegin(collision);
  }
};

TEST_F(VehicleTest, StartUpDressesTheVehicleAndDrivesItAtTrafficSpeed) {
  StartScene();
  Vehicle* vehicle = Driving();
  Transform* mesh = vehicle->VehicleMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Parent(), &vehicle->GetTransform());
  EXPECT_EQ(mesh->GetSceneObject().Name, "Car");
  EXPECT_NEAR(mesh->LocalEulerAngles().y, 180, 1e-3f);
  EXPECT_TRUE(vehicle->IsDriving());
  // BaseSpeed is 10 and the vehicle faces +x, which gives (10, 0, 0).
  EXPECT_EQ(vehicle->GetComponent<Rigidbody>()->Velocity(), (Vector3{10, 0, 0}));
}

TEST_F(VehicleTest, TheFirstCollisionKnocksOutWithTheImpulseAndALaterOneChangesNothing) {
  StartScene();
  ctx.Simulate(1.0);  // past the first cooldown window
  SceneObject* building = Obstacle("Building", {8, 1, 0});
  Vehicle* vehicle = Driving();
  Rigidbody* body = vehicle->GetComponent<Rigidbody>();
  TrafficAgent* agent = vehicle->GetComponent<TrafficAgent>();
  ASSERT_TRUE(manager->IsRegistered(*agent));
  // The car's front starts at x = 2 and the building's near face is at x = 7, so 5 units at speed
  // 10 take about 0.5 s, or 25 frames; 100 is only a cap. The loop must end on the frame of the
  // contact, because a further step under gravity would change the velocity compared below.
  for (int i = 0; i < 100 && vehicle->IsDriving(); ++i) ctx.Frame(0.02);  // one physics step per frame
  ASSERT_FALSE(vehicle->IsDriving()) << "it ran into the building";

  const Transform& t = vehicle->GetTransform();
  const float f = manager->CollisionForce;
  // With a force of 10 this is 2 forward plus 8 up, and the spin below is 5 around the forward
  // axis.
  EXPECT_EQ(body->Velocity(), t.Forward() * (0.2f * f) + t.Up() * (0.8f * f));
  EXPECT_EQ(body->AngularVelocity(), t.Forward() * (0.5f * f));
  EXPECT_TRUE(body->UseGravity());
  EXPECT_FALSE(manager->IsRegistered(*agent));
  ASSERT_EQ(manager->HitVehicles().size(), 1u);
  EXPECT_EQ(manager->HitVehicles()[0].Get(), &vehicle->GetTransform());
  EXPECT_EQ(scoring->GetScore(), 20) << "Simple 10 × Building 2";

  body->SetVelocity({1, 2, 3});
  body->SetAngularVelocity({0, 0, 0});
  ctx.Simulate(1.0);
  // Set again because a second of gravity has changed the velocity. That second also outlasts the
  // 0.5 s cooldown, so the next touch is counted and the count reaches 2.
  body->SetVelocity({1, 2, 3});
  Touch(*vehicle, *building);
  EXPECT_EQ(body->Velocity(), (Vector3{1, 2, 3})) << "no second impulse";
  EXPECT_EQ(vehicle->CollisionCount(), 2);
}

TEST_F(VehicleTest, CollisionsScoreUnderTheCountAndTheCooldown) {
  StartScene();
  ctx.Simulate(1.0);
  SceneObject* ball = Obstacle("Ball", {0, 100, 0});
  Vehicle* vehicle = Driving();
  // Count 3, cooldown 0.5 s, a contact every 0.2 s: the 1st, 4th and 7th score, then none.
  const bool scores[] = {true, false, false, true, false, false, true, false, false, false, false, false};
  int32_t before = scoring->GetScore();
  for (size_t i = 0; i < std::size(scores); ++i) {
    // Contacts fall at 0, 0.2, 0.4 s and so on. The third, at 0.4 s, is still inside the 0.5 s
    // window; the fourth, at 0.6 s, is past it, and so is the seventh at 1.2 s. The tenth, at 1.8
    // s, clears the cooldown too, but the count is already 3.
    Touch(*vehicle, *ball);
    EXPECT_EQ(scoring->GetScore() - before, scores[i] ? 10 : 0) << "contact " << i + 1;
    before = scoring->GetScore();
    ctx.Frame(0.2);
  }
  EXPECT_EQ(vehicle->CollisionCount(), 3);
}

TEST_F(VehicleTest, AnUnknownTagKnocksOutAndCountsWithoutScoring) {
  StartScene();
  ctx.Simulate(1.0);
  SceneObject* prop = Obstacle("Prop", {0, 100, 0});
  Vehicle* vehicle = Driving();
  // "Prop" matches no scored hit type, yet the contact still ends driving and uses up one of the
  // counted collisions.
  Touch(*vehicle, *prop);
  EXPECT_FALSE(vehicle->IsDriving());
  EXPECT_EQ(vehicle->CollisionCount(), 1);
  EXPECT_EQ(scoring->GetScore(), 0);
}

TEST_F(VehicleTest, TheBlastHitScoresEvenWithTheCountUsedUpOrInsideTheCooldown) {
  StartScene();
  ctx.Simulate(1.0);
  SceneObject* ball = Obstacle("Ball", {0, 100, 0});
  Vehicle* spent = Driving();
  for (int i = 0; i < 3; ++i) {
    Touch(*spent, *ball);
    // 0.6 s is longer than the cooldown, so each of the three touches counts and the limit is
    // reached.
    ctx.Simulate(0.6);
  }
  ASSERT_EQ(spent->CollisionCount(), 3);
  int32_t before = scoring->GetScore();
  // Read right before the hit with no frame between, so gravity cannot account for a difference.
  Vector3 velocity = spent->GetComponent<Rigidbody>()->Velocity();
  spent->EffectHit();
  EXPECT_EQ(scoring->GetScore() - before, 30) << "Simple 10 × Effect 3";
  EXPECT_EQ(spent->CollisionCount(), 3);
  EXPECT_EQ(spent->GetComponent<Rigidbody>()->Velocity(), velocity) << "no impulse of its own";

  Vehicle* fresh = Driving();
  Touch(*fresh, *ball);  // inside its cooldown from now on
  before = scoring->GetScore();
  // No time has passed since the touch, so an ordinary contact would score nothing here.
  fresh->EffectHit();
  EXPECT_EQ(scoring->GetScore() - before, 30);
}

TEST_F(VehicleTest, ACollisionCountedByASpeedPadGivesNoKnockOutImpulse) {
  StartScene();
  ctx.Simulate(1.0);
  SceneObject* ball = Obstacle("Ball", {0, 100, 0});
  Vehicle* vehicle = Driving();
  vehicle->StopDriving();  // as the pad does
  // Raises the count to 1 before any contact, so the touch below is no longer the first collision.
  // It does not hold back scoring either: the touch follows at once and still earns Simple 10 ×
  // Ball 1.
  vehicle->IncreaseCollisionCount();
  Rigidbody* body = vehicle->GetComponent<Rigidbody>();
  body->SetVelocity({3, 0, 0});
  Touch(*vehicle, *ball);
  EXPECT_EQ(body->Velocity(), (Vector3{3, 0, 0}));
  EXPECT_EQ(scoring->GetScore(), 10) << "it still scores, as its second counted collision";
  EXPECT_EQ(vehicle->CollisionCount(), 2);
}

TEST_F(VehicleTest, StoppingTwiceRegistersTheVehicleOnce) {
  StartScene();
  Vehicle* vehicle = Driving();
  vehicle->StopDriving();
  vehicle->StopDriving();
  // The second stop must not add another entry to the hit list, and stopping alone earns no score.
  EXPECT_EQ(manager->HitVehicles().size(), 1u);
  EXPECT_EQ(scoring->GetScore(), 0);
}

TEST_F(VehicleTest, BorderVolumesDestroyVehiclesOnlyByTheirBody) {
  StartScene();
  SceneObject* border = engine.CreateObject("Border");
  border->GetTransform().SetPosition({6, 1, 0});
  auto* volume = border->AddComponent<BoxCollider>(Vector3{1, 4, 10});
  // A trigger reports bodies that enter it without blocking them, which lets the ball pass.
  volume->SetIsTrigger(true);
  VehicleDestructor* destructor = border->AddComponent<VehicleDestructor>();

  // A body-less collider of an object tagged "Vehicle" is ignored.
  SceneObject* loose = Obstacle("Vehicle", {0, 100, 0});
  // Called by hand, since this collider stands at height 100 and never reaches the volume.
  destructor->OnTriggerEnter(*loose->GetComponent<Collider>());
  // A body that is not a vehicle passes through.
  SceneObject* ball = Obstacle("Ball", {-20, 1, 0});
  auto* ballBody = ball->AddComponent<Rigidbody>();
  ballBody->SetUseGravity(false);
  // At speed 20 the ball covers about 40 units in the 2 s below, from x = -20 to well past the
  // border at 6. It starts far enough back that the vehicle, which reaches the border after about
  // 0.35 s, is gone before the ball could catch up with it.
  ballBody->SetVelocity({20, 0, 0});

  // Held as a Ref because the object is destroyed during the simulation: the handle then reads
  // null, where a raw pointer would dangle.
  Ref<SceneObject> vehicle = &Driving()->GetSceneObject();
  ctx.Simulate(2.0);
  EXPECT_FALSE(vehicle) << "the vehicle's body entered the volume";
  EXPECT_FALSE(loose->DestroyRequested());
  EXPECT_FALSE(ball->DestroyRequested());
  EXPECT_GT(ball->GetTransform().Position().x, 6) << "the ball went through";
}
}  // namespace
