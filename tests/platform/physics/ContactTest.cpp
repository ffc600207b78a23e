// Contact begins and trigger entries: once per touch, both sides, the "other object" rule, which pairs
// report, layers, and handlers that destroy.
#include "PhysicsFixture.h"

namespace {
using ContactTest = PhysicsFixture;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST_F(ContactTest, BeginsOncePerTouchAndAgainAfterSeparation) {
  // The floor's top is at y 0, so a ball of radius 0.5 rests with its centre at y 0.5.
  EventProbe* floor = Probe(Floor());
  Rigidbody* ball = Sphere("Ball", {0, 2, 0});
  EventProbe* ballProbe = Probe(&ball->GetSceneObject());
  Step(150);  // lands and rests for seconds
  EXPECT_THAT(Events.Lines, UnorderedElementsAre("contact Ball Floor Floor", "contact Floor Ball Ball"));
  EXPECT_EQ(ballProbe->Last.ThisCollider, ball->GetComponent<Collider>());
  EXPECT_EQ(floor->Last.OtherRigidbody, ball);
  // Stops the test here if there are no contact points, since indexing an empty list below would
  // be undefined.
  ASSERT_FALSE(ballProbe->Last.Contacts.empty());
  EXPECT_GT(ballProbe->Last.Contacts[0].Normal.y, 0.9f);  // from the floor towards the ball
  EXPECT_LT(floor->Last.Contacts[0].Normal.y, -0.9f);

  ball->SetVelocity({0, 6, 0});
  Step(30);
  // Leaving the floor reports nothing, so the count stays at 1 until the ball lands again.
  EXPECT_EQ(ballProbe->Contacts, 1);  // in the air
  Step(150);
  EXPECT_EQ(ballProbe->Contacts, 2);
  EXPECT_EQ(floor->Contacts, 2);
}

TEST_F(ContactTest, BothSidesGetTheOtherBodysObjectOrTheColliderObject) {
  SceneObject* ground = Make("Ground", {0, 0, 0});
  // Make sets the world position after parenting, so the mesh object's centre is at y -0.5 and its
  // top at y 0, whatever the parent's place.
  SceneObject* groundMesh = Make("GroundMesh", {0, -0.5f, 0}, &ground->GetTransform());
  groundMesh->AddComponent<BoxCollider>(Vector3(20, 1, 20));
  SceneObject* ballRoot = Make("Ball", {0, 2, 0});
  ballRoot->AddComponent<Rigidbody>();
  SceneObject* ballModel = Make("BallModel", {0, 2, 0}, &ballRoot->GetTransform());
  ballModel->AddComponent<SphereCollider>(0.5f);
  // All four objects get a probe, so the exact match on two lines also shows that BallModel and
  // Ground hear nothing.
  Probe(ballRoot);
  Probe(ballModel);
  Probe(ground);
  Probe(groundMesh);
  Step(100);
  // The body's object hears for its child collider; a body-less collider's own object hears for itself.
  EXPECT_THAT(Events.Lines,
              UnorderedElementsAre("contact Ball GroundMesh GroundMesh", "contact GroundMesh Ball BallModel"));
}

TEST_F(ContactTest, KinematicAgainstDynamicGivesEventsAndAgainstStaticNone) {
  SceneObject* wall = StaticBox("Wall", {4, 0, 0}, {1, 4, 4});
  Probe(wall);
  Rigidbody* pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1}, false);
  pusher->SetIsKinematic(true);
  Probe(&pusher->GetSceneObject());
  // The ball's near side is at x 1.1 and the pusher's face at 0.5, so they meet after about six
  // moves of 0.1. After all 40 the pusher's face is at 4.5, well past the wall's face at 3.5, so
  // the missing wall events are not for want of overlap.
  Rigidbody* ball = Sphere("Ball", {1.6f, 0, 0}, 0.5f, false);
  Probe(&ball->GetSceneObject());
  // The pusher moves by code through the ball's place and into the wall.
  for (int i = 0; i < 40; ++i) {
    pusher->SetPosition(pusher->Position() + Vector3(0.1f, 0, 0));
    Step(1);
  }
  // Contains is used instead of an exact list because the ball may also touch the wall and add
  // lines of its own.
  EXPECT_THAT(Events.Lines, ::testing::Contains("contact Pusher Ball Ball"));
  EXPECT_THAT(Events.Lines, ::testing::Contains("contact Ball Pusher Pusher"));
  EXPECT_THAT(Events.Lines, ::testing::Not(::testing::Contains("contact Pusher Wall Wall")));
  EXPECT_THAT(Events.Lines, ::testing::Not(::testing::Contains("contact Wall Pusher Pusher")));
  EXPECT_GT(ball->Velocity().x, 1.0f);  // pushed
  EXPECT_FLOAT_EQ(pusher->Position().y, 0.0f);
}

TEST_F(ContactTest, TriggerEnteredOncePerEntryOnBothSides) {
  // The gate spans x -0.5 to 0.5, so the ball of radius 0.25 overlaps it while its centre is
  // between -0.75 and 0.75. Both runs cross that whole range.
  SceneObject* gate = StaticBox("Gate", {0, 0, 0}, {1, 2, 2});
  gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Probe(gate);
  Rigidbody* ball = Sphere("Ball", {-3, 0, 0}, 0.25f, false);
  Probe(&ball->GetSceneObject());
  ball->SetVelocity({5, 0, 0});
  Step(60);  // through the gate, not slowed by it
  EXPECT_THAT(Events.Lines, UnorderedElementsAre("trigger Gate Ball", "trigger Ball Gate"));
  EXPECT_NEAR(ball->Velocity().x, 5.0f, 1e-5f);
  ball->SetVelocity({-5, 0, 0});
  Step(60);
  // Coming back is a new entry and adds one line for each side, 2 + 2 = 4.
  EXPECT_EQ(Events.Lines.size(), 4u);
}

TEST_F(ContactTest, KinematicBodyEntersTriggerButBodylessColliderDoesNot) {
  SceneObject* gate = StaticBox("Gate", {0, 0, 0}, {1, 2, 2});
  gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Probe(gate);
  SceneObject* crate = StaticBox("Crate", {-3, 0, 3}, {0.5f, 0.5f, 0.5f});
  Rigidbody* carried = Box("Carried", {-3, 0, -0.5f}, {0.5f, 0.5f, 0.5f}, false);
  carried->SetIsKinematic(true);
  // After 30 moves the crate is at the gate's centre and the carried box is at x 0, z -0.5, also
  // inside. Both overlap the gate, so only the Rigidbody makes the difference. Neither has a
  // probe, which leaves the gate's line as the only one possible.
  for (int i = 0; i < 30; ++i) {
    crate->GetTransform().Translate({0.1f, 0, -0.1f});
    carried->SetPosition(carried->Position() + Vector3(0.1f, 0, 0));
    Step(1);
  }
  EXPECT_THAT(Events.Lines, ElementsAre("trigger Gate Carried"));
}

TEST_F(ContactTest, TriggerOnABodyReportsToTheColliderAndTheBodyObject) {
  SceneObject* pad = StaticBox("Pad", {0, 0, 0}, {2, 2, 2});
  Probe(pad);
  SceneObject* ball = Make("Ball", {-3, 0, 0});
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  ball->AddComponent<SphereCollider>(0.3f);
  SceneObject* sensor = Make("Sensor", {-3, 0, 0}, &ball->GetTransform());
  sensor->AddComponent<SphereCollider>(0.6f)->SetIsTrigger(true);
  Probe(ball);
  Probe(sensor);
  // The pad's face is at x -1. The sensor's edge starts at -2.4 and has 1.4 to go; the ball's own
  // edge starts at -2.7 and has 1.7 to go. The step counts must fall on either side of that gap.
  body->SetVelocity({2, 0, 0});
  Step(40);  // the sensor reaches the pad, the ball's own collider not yet
  EXPECT_THAT(Events.Lines, UnorderedElementsAre("trigger Sensor Pad", "trigger Ball Pad", "trigger Pad Sensor"));
  Events.Clear();
  Step(20);
  // The sensor is still inside the pad but adds no second entry, and as a trigger it makes no
  // contact. These two lines come from the ball's solid collider.
  EXPECT_THAT(Events.Lines, UnorderedElementsAre("contact Ball Pad Pad", "contact Pad Ball Ball"));
}

TEST_F(ContactTest, IgnoredLayerPairPassesThroughAndCollidesAgainFromTheStepAfterRestoring) {
  SceneObject* floor = Floor();
  floor->SetLayer(9);
  Rigidbody* ball = Sphere("Ball", {0, 0.5f, 0});
  ball->GetSceneObject().SetLayer(8);
  Probe(&ball->GetSceneObject());
  Step(20);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  // Only the ball has a probe, so each touch adds one line and not two.
  EXPECT_EQ(Events.Lines.size(), 1u);

  PhysicsLayers::IgnoreLayerCollision(8, 9, true);
  // The pair is unordered: set as (8, 9), it reads the same as (9, 8).
  EXPECT_TRUE(PhysicsLayers::GetIgnoreLayerCollision(9, 8));
  Step(1);
  EXPECT_LT(ball->Velocity().y, -0.15f);  // no support from the very next step
  Step(40);
  EXPECT_LT(ball->Position().y, -2.0f);

  // Back on the floor's surface: supported, and touching anew, from the very next step.
  ball->SetPosition({0, 0.5f, 0});
  ball->SetVelocity(Vector3::Zero());
  PhysicsLayers::IgnoreLayerCollision(8, 9, false);
  Step(1);
  EXPECT_GT(ball->Velocity().y, -0.05f);
  // Ignoring the pair ended the old touch, so this one counts as new. The total must still be 2
  // after the ball has rested for 60 more steps.
  EXPECT_EQ(Events.Lines.size(), 2u);
  Step(60);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  EXPECT_EQ(Events.Lines.size(), 2u);
}

TEST_F(ContactTest, ChangingAnObjectsLayerRefiltersItsPairs) {
  SceneObject* floor = Floor();
  floor->SetLayer(9);
  // The rule is in force before the ball exists, but the ball is not on layer 8 yet and so still
  // rests on the floor. Changing its layer later is then the only thing that can make it fall.
  PhysicsLayers::IgnoreLayerCollision(8, 9, true);
  Rigidbody* ball = Sphere("Ball", {0, 0.5f, 0});
  Step(20);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  ball->GetSceneObject().SetLayer(8);
  Step(20);
  EXPECT_LT(ball->Position().y, 0.0f);
}

// Destroys the other object from inside its handler.
class Wrecker : public Component<Wrecker> {
 public:
  void OnContactBegin(const Collision& collision) override { Destroy(collision.Other); }
};

TEST_F(ContactTest, DestroyFromAHandlerIsDeferredAndBothSidesStillHear) {
  Floor();
  Rigidbody* ball = Sphere("Ball", {0, 1, 0});
  ball->GetSceneObject().AddComponent<Wrecker>();
  // The box's top is at y 0.55 and the ball's underside at 0.5, so the two overlap from the start
  // and the handler runs early.
  Rigidbody* box = Box("Box", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
  Probe(&box->GetSceneObject());
  // The Ref turns false once the object is gone. The raw box pointer must not be used after the
  // steps below.
  Ref<SceneObject> boxRef(&box->GetSceneObject());
  Step(30);
  EXPECT_FALSE(boxRef);
  // The box must still get its own event although the ball's handler asks for its destruction
  // during the same touch.
  EXPECT_THAT(Events.Lines, ::testing::Contains("contact Box Ball Ball"));
  Step(30);  // the world goes on without it
  EXPECT_EQ(Physics().BodyCount(), 1u);
}

TEST_F(ContactTest, SwitchedOffComponentStillHearsContacts) {
  Floor();
  Rigidbody* ball = Sphere("Ball", {0, 1, 0});
  EventProbe* probe = Probe(&ball->GetSceneObject());
  // Switching a component off does not mute its contact handler, so one that should stay quiet has
  // to check its own state.
  probe->SetEnabled(false);
  Step(60);
  EXPECT_EQ(probe->Contacts, 1);
}

TEST_F(ContactTest, DisabledColliderLeavesAndRejoinsTheWorld) {
  SceneObject* floor = Floor();
  Rigidbody* ball = Sphere("Ball", {0, 0.5f, 0});
  Probe(&ball->GetSceneObject());
  Step(10);
  floor->GetComponent<BoxCollider>()->SetEnabled(false);
  Step(10);
  EXPECT_LT(ball->Position().y, 0.4f);
  // The ball is lifted clear before the floor returns; otherwise the floor would reappear around
  // it and the landing would not be a clean second touch.
  ball->SetPosition({0, 2, 0});
  ball->SetVelocity(Vector3::Zero());
  floor->GetComponent<BoxCollider>()->SetEnabled(true);
  Step(100);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  EXPECT_EQ(Events.Lines.size(), 2u);
}
}  // namespace
