// Bodies: falling and resting, drag, gravity, kinematic, forces, continuous collision, time scale,
// determinism, refused values.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/log/Log.h"

namespace {
using RigidbodyTest = PhysicsFixture;

// The ball drops 2.5 m, which takes about 0.7 s. 150 steps of 0.02 s make 3 s, so it has time to
// settle with its centre one radius, 0.5, above the floor.
TEST_F(RigidbodyTest, SphereFallsOntoBoxAndRests) {
  Floor();
  Rigidbody* ball = Sphere("Ball", {0, 3, 0});
  Step(150);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  EXPECT_LT(ball->Velocity().Magnitude(), 0.05f);
}

TEST_F(RigidbodyTest, DragDividesVelocityEveryStep) {
  for (float drag : {0.0f, 0.5f, 2.0f, 10.0f}) {
    Rigidbody* body = Sphere("Body", {0, 5, 0}, 0.5f, false);
    body->SetDrag(drag);
    body->SetVelocity({10, 0, 0});
    // Each step divides the velocity by 1 + drag * 0.02. With drag 10, five steps give 10 / 1.2^5,
    // about 4.02; with drag 0 the speed stays at 10.
    Step(5);
    float expected = 10.0f / std::pow(1.0f + drag * 0.02f, 5.0f);
    EXPECT_NEAR(body->Velocity().x, expected, 1e-4f) << "drag " << drag;
    // The next body starts at the same point, so this one is destroyed and a step is run before
    // the loop goes round.
    Destroy(&body->GetSceneObject());
    Step(1);
  }
}

TEST_F(RigidbodyTest, GravitySwitch) {
  Rigidbody* floating = Sphere("Floating", {0, 5, 0}, 0.5f, false);
  Rigidbody* falling = Sphere("Falling", {3, 5, 0}, 0.5f, true);
  Step(50);
  EXPECT_FLOAT_EQ(floating->Position().y, 5.0f);
  EXPECT_NEAR(falling->Velocity().y, -9.81f, 1e-3f);
  // Both switches act on bodies already in the scene. One starts from zero and gains a single step
  // of gravity, about -0.196; the other keeps the -9.81 it gathered in the first second, as
  // nothing slows it.
  floating->SetUseGravity(true);
  falling->SetUseGravity(false);
  Step(1);
  EXPECT_NEAR(floating->Velocity().y, -9.81f * 0.02f, 1e-5f);
  EXPECT_NEAR(falling->Velocity().y, -9.81f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyMadeDynamicFallsWithTheVelocitySetBefore) {
  Rigidbody* body = Sphere("Ball", {0, 5, 0});
  body->SetIsKinematic(true);
  Step(10);
  EXPECT_FLOAT_EQ(body->Position().y, 5.0f);
  // Set while the body is still kinematic, this velocity must survive the switch to dynamic. The
  // eleven steps that follow carry it 0.66 m, past the 0.5 checked at the end.
  body->SetVelocity({3, 0, 0});
  body->SetIsKinematic(false);
  Step(1);
  EXPECT_NEAR(body->Velocity().x, 3.0f, 1e-5f);
  EXPECT_LT(body->Velocity().y, 0.0f);
  Step(10);
  EXPECT_LT(body->Position().y, 5.0f);
  EXPECT_GT(body->Position().x, 0.5f);
}

TEST_F(RigidbodyTest, ForceEffectScalesWithInverseMass) {
  for (float mass : {0.5f, 1.0f, 4.0f}) {
    Rigidbody* body = Sphere("Body", {0, 5, 0}, 0.5f, false);
    body->SetMass(mass);
    Step(1);
    // One step of this force adds 10 / mass * 0.02 to the velocity: 0.4 for mass 0.5, 0.2 for mass
    // 1 and 0.05 for mass 4.
    body->AddForce({10, 0, 0});
    Step(1);
    EXPECT_NEAR(body->Velocity().x, 10.0f / mass * 0.02f, 1e-6f) << "mass " << mass;
    Step(1);  // the force held for one step only
    EXPECT_NEAR(body->Velocity().x, 10.0f / mass * 0.02f, 1e-6f) << "mass " << mass;
    Destroy(&body->GetSceneObject());
    Step(1);
  }
}

TEST_F(RigidbodyTest, FastSmallBallDoesNotPassThroughThinBoxWithContinuousCollision) {
  struct Case {
    bool Continuous;
    bool Stopped;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SceneObject* wall = StaticBox("Wall", {0, 0, 0}, {0.3f, 4, 4});
    Rigidbody* ball = Sphere("Ball", {-3, 0, 0}, 0.1f, false);
    ball->SetContinuousCollision(c.Continuous);
    // At 40 m/s the ball covers 0.8 m per step: it would be at -0.6 after three steps and at 0.2
    // after four. It crosses the middle of the wall within one step, which a check made only at
    // the end of steps sees too late.
    ball->SetVelocity({40, 0, 0});
    Step(20);
    // Only the side of the wall counts. A stopped ball may touch the wall or bounce back, but its
    // x stays negative.
    EXPECT_EQ(ball->Position().x < 0, c.Stopped) << "continuous " << c.Continuous << " x " << ball->Position().x;
    Destroy(wall);
    Destroy(&ball->GetSceneObject());
    Step(1);
  }
}

TEST_F(RigidbodyTest, HalfTimeScaleHalvesTheDistancePerRealSecond) {
  Rigidbody* drifting = Sphere("Drifting", {0, 5, 0}, 0.5f, false);
  drifting->SetVelocity({10, 0, 0});
  Rigidbody* falling = Sphere("Falling", {5, 100, 0});
  Time::SetTimeScale(0.5f);
  Context.Simulate(1.0);
  EXPECT_NEAR(drifting->Position().x, 5.0f, 0.11f);  // within one step of 0.2 m
  // 0.5 s of game time: 25 steps of free fall.
  float fallen = 100.0f - falling->Position().y;
  float expected = 0;
  // Each step first adds gravity to the velocity and then moves by the new velocity, so step i
  // covers 9.81 * 0.02 * i * 0.02. The 25 steps sum to about 1.275 m, and one step more or fewer
  // would shift that by about 0.1, outside the tolerance.
  for (int i = 1; i <= 25; ++i) expected += 9.81f * 0.02f * static_cast<float>(i) * 0.02f;
  EXPECT_NEAR(fallen, expected, 0.07f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsTheBody) {
  Rigidbody* body = Sphere("Ball", {0, 5, 0}, 0.5f, false);
  body->SetVelocity({1, 0, 0});
  Step(1);
  // Writing the transform moves the body but leaves its velocity alone, so the next step carries
  // it on by 1 * 0.02, to 10.02.
  body->GetTransform().SetPosition({10, 2, 3});
  Step(1);
  EXPECT_NEAR(body->Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(body->Position().y, 2.0f, 1e-4f);
  body->SetPosition(body->Position() + Vector3(0, 1, 0));
  Step(1);
  EXPECT_NEAR(body->Position().y, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, CompoundOfChildCollidersRestsOnItsLowestPart) {
  Floor();
  SceneObject* root = Make("Dumbbell", {0, 3, 0});
  auto* body = root->AddComponent<Rigidbody>();
  SceneObject* left = Make("Left", {-1, 2.5f, 0}, &root->GetTransform());
  // The box is 1 m high and its centre lies 0.5 below the root, so its underside is 1 m below the
  // root.
  left->GetTransform().SetLocalPosition({-1, -0.5f, 0});
  left->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  SceneObject* right = Make("Right", {0, 0, 0}, &root->GetTransform());
  right->GetTransform().SetLocalPosition({1, -0.5f, 0});
  right->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  Step(150);
  // Both boxes stand on the floor: the root sits half a box above their centres.
  EXPECT_NEAR(body->Position().y, 1.0f, 0.05f);
  EXPECT_NEAR(left->GetTransform().Position().y, 0.5f, 0.05f);
  // The children have no Rigidbody of their own, so their colliders belong to the one on the
  // parent. Together they count as a single body, and the floor adds none.
  EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
  EXPECT_EQ(Physics().BodyCount(), 1u);
}

// Positions and rotations of every body, bit for bit.
uint64_t StateHash(Engine& engine) {
  uint64_t hash = 1469598103934665603ull;
  // Each value is mixed into the result of those before it, so the hash depends on the order in
  // which the bodies are listed as well as on their poses.
  for (Rigidbody* body : engine.FindComponents<Rigidbody>()) {
    Vector3 p = body->Position();
    Quaternion q = body->Rotation();
    float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    for (float v : values) {
      uint32_t bits;
      // Copying the bits avoids an invalid pointer cast, and it makes a difference in the last
      // digit, or between 0 and -0, show up where a tolerance would hide it.
      std::memcpy(&bits, &v, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  }
  return hash;
}

// Builds a scene of its own on each call, so no bodies carry over from one run to the next.
uint64_t RunPile() {
  PhysicsScene pile;
  pile.Floor();
  for (int i = 0; i < 12; ++i) {
    // Three columns in x and two rows in z, each piece 0.9 higher than the last. Piece 7, a
    // sphere, gets x = 0, z = 0 and y = 7.3.
    float x = static_cast<float>(i % 3) * 0.7f - 0.7f;
    float z = static_cast<float>(i / 3 % 2) * 0.6f;
    Vector3 at(x, 1.0f + static_cast<float>(i) * 0.9f, z);
    Rigidbody* body = i % 2 ? pile.Sphere("S", at, 0.4f) : pile.Box("B", at, {0.8f, 0.5f, 0.6f});
    body->GetTransform().SetEulerAngles({static_cast<float>(i) * 17.0f, static_cast<float>(i) * 31.0f, 0});
  }
  pile.Step(250);
  return StateHash(pile.GetEngine());
}

TEST(RigidbodyDeterminism, IdenticalRunsGiveBitIdenticalPositions) {
  uint64_t first = RunPile();
  uint64_t second = RunPile();
  EXPECT_EQ(first, second);
}

TEST_F(RigidbodyTest, ValuesThatAreNotFiniteAreRefusedWithAnErrorLine) {
  Rigidbody* body = Sphere("Ball", {0, 5, 0}, 0.5f, false);
  body->SetVelocity({1, 0, 0});
  Step(1);
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* Expected;
    std::function<void()> Call;
  };
  // The cases share one body and run in order, so a bad value let through by one would also spoil
  // the checks of those after it.
  std::vector<Case> cases = {
      {"Rigidbody velocity (nan, 0, 0) refused", [&] { body->SetVelocity({nan, 0, 0}); }},
      {"Rigidbody velocity (0, inf, 0) refused", [&] { body->SetVelocity({0, inf, 0}); }},
      {"Rigidbody angular velocity (0, 0, nan) refused", [&] { body->SetAngularVelocity({0, 0, nan}); }},
      {"Rigidbody force (inf, 0, 0) refused", [&] { body->AddForce({inf, 0, 0}); }},
      {"Rigidbody position (nan, 1, 1) refused", [&] { body->SetPosition({nan, 1, 1}); }},
      {"Rigidbody mass 0 refused", [&] { body->SetMass(0); }},
      {"Rigidbody drag -1 refused", [&] { body->SetDrag(-1); }},
      {"a transform that is not finite was refused", [&] { body->GetTransform().SetPosition({0, nan, 0}); }},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    c.Call();
    // The step runs inside the capture: the single error line may come from the call or from the
    // step that reads the transform, but not from both.
    Step(1);
    // An assert rather than an expect, because the next check reads element 0.
    ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u) << c.Expected;
    EXPECT_NE(capture.Texts(LogLevel::Error)[0].find(c.Expected), std::string::npos) << capture.Texts(LogLevel::Error)[0];
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-6f) << c.Expected;
    EXPECT_TRUE(std::isfinite(body->Position().x) && std::isfinite(body->Position().y)) << c.Expected;
    // For the transform case this shows that the NaN was dropped and the body kept its old place.
    EXPECT_NEAR(body->Position().y, 5.0f, 1e-5f) << c.Expected;
    EXPECT_FLOAT_EQ(body->Mass(), 1.0f);
  }
}
}  // namespace

namespace {
TEST_F(RigidbodyTest, GrowingBallStandsTallerOnTheFloor) {
  Floor();
  Rigidbody* ball = Sphere("Ball", {0, 0.5f, 0});
  Step(20);
  // The radius grows from 0.5 to 1 while the centre is still at 0.5, so the ball suddenly reaches
  // 0.5 into the floor and has to be pushed up.
  ball->GetTransform().SetLocalScale({2, 2, 2});
  Step(60);
  EXPECT_NEAR(ball->Position().y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, CopiesOfAnInactiveTemplateSimulateAndTheTemplateDoesNot) {
  Floor();
  Rigidbody* original = Sphere("Template", {0, 5, 0});
  original->SetVelocity({2, 0, 0});
  original->GetSceneObject().SetActive(false);
  SceneObject* a = Instantiate(original->GetSceneObject());
  SceneObject* b = GetEngine().Instantiate(original->GetSceneObject(), Vector3(10, 5, 0), Quaternion::Identity());
  a->SetActive(true);
  b->SetActive(true);
  // The copies fall 4.5 m in just under a second, moving almost 2 m along x on the way if they
  // took over the velocity.
  Step(100);
  EXPECT_FLOAT_EQ(original->Position().y, 5.0f);
  EXPECT_NEAR(a->GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(b->GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_GT(b->GetTransform().Position().x, 10.5f);  // started with the template's velocity
  EXPECT_EQ(Physics().BodyCount(), 2u);
}

TEST_F(RigidbodyTest, FrozenAxesNeitherMoveNorTurn) {
  Rigidbody* held = Sphere("Held", {0, 5, 0});
  held->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The frozen y axis must cancel both this upward speed and gravity. Only x is free, and 20 steps
  // at 1 m/s cover 0.4.
  held->SetVelocity({1, 3, 0});
  held->SetAngularVelocity({0, 2, 0});
  Step(20);
  EXPECT_FLOAT_EQ(held->Position().y, 5.0f);
  EXPECT_NEAR(held->Position().x, 0.4f, 1e-4f);
  EXPECT_EQ(held->Rotation(), Quaternion::Identity());
}

TEST_F(RigidbodyTest, DisablingABodyKeepsItsVelocityForWhenItReturns) {
  Rigidbody* body = Sphere("Body", {0, 5, 0}, 0.5f, false);
  body->SetVelocity({2, 0, 0});
  Step(5);
  // The five steps while disabled count for nothing: 0.2 m before and 0.2 m after give 0.4, not
  // 0.6.
  body->SetEnabled(false);
  Step(5);
  EXPECT_NEAR(body->Position().x, 0.2f, 1e-4f);
  EXPECT_EQ(Physics().BodyCount(), 0u);
  body->SetEnabled(true);
  Step(5);
  EXPECT_NEAR(body->Position().x, 0.4f, 1e-4f);
}
}  // namespace
