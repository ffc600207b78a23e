// Traffic agents: route drawing, the passing test, the heading and lane snaps, the turn blend and the
// velocity alignment. Most cases step one agent by hand (taken off the manager) from placed positions;
// the route cases drive vehicles through the physics.
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficWorld.h"

namespace {
const Vector3 kX{1, 0, 0};
const Vector3 kZ{0, 0, 1};

class TrafficAgentTest : public TrafficWorld {
 protected:
  // A started vehicle whose agent the test steps itself.
  TrafficAgent* ManualAgent(TrafficPoint* entry, Vector3 position, Vector3 forward) {
    TrafficManager::Instance = nullptr;  // never registered: no step runs but the test's own
    Vehicle* vehicle = Spawn(entry, position, forward);
    ctx.Frame();
    TrafficManager::Instance = manager;
    return vehicle->GetComponent<TrafficAgent>();
  }
  static float Yaw(const Transform& t) {
    Vector3 f = t.Forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  }
};

TEST_F(TrafficAgentTest, RoutesThroughAJunctionTakeItsExitsInTurnAndNeverTargetTheEntry) {
  StartScene();
  TrafficPoint* straight = Point({60, 0, 0}, kX);
  TrafficPoint* turnExit = Point({40, 0, 15}, kZ);
  TrafficPoint* junction = Point({25, 0, 0}, kX, {straight, turnExit});
  TrafficPoint* entry = Point({0, 0, 0}, kX, {junction});

  // One vehicle after the other; the junction hands out 1, 0, 1: the turn, straight on, the turn.
  std::vector<TrafficPoint*> exits;
  for (int i = 0; i < 3; ++i) {
    TrafficAgent* agent = Spawn(entry, {0, 0, 0}, kX)->GetComponent<TrafficAgent>();
    EXPECT_EQ(agent->LastTrafficPoint(), entry);
    EXPECT_EQ(agent->NextTrafficPoint(), junction) << "the first target is what the entry hands out";
    EXPECT_EQ(agent->RemainingRoute(), 1u);
    ctx.Frame();
    TrafficPoint* last = nullptr;
    for (int step = 0; step < 600 && agent->HasNextTrafficPoint(); ++step) {
      if (agent->NextTrafficPoint() != junction) last = agent->NextTrafficPoint();
      ctx.Frame(0.02);
    }
    EXPECT_FALSE(agent->HasNextTrafficPoint()) << "route " << i << " driven to its end";
    exits.push_back(last);
    engine.Destroy(&agent->GetSceneObject());
    ctx.Frame();
  }
  EXPECT_EQ(exits, (std::vector<TrafficPoint*>{turnExit, straight, turnExit}));
}

TEST_F(TrafficAgentTest, AnEntryWithoutSuccessorsLeavesTheVehicleDrivingStraightOn) {
  StartScene();
  TrafficPoint* entry = Point({0, 0, 0}, kX);
  Vehicle* vehicle = Spawn(entry, {0, 0, 0.3f}, kX);
  ctx.Frame();
  TrafficAgent* agent = vehicle->GetComponent<TrafficAgent>();
  EXPECT_FALSE(agent->HasNextTrafficPoint());
  Quaternion heading = vehicle->GetTransform().Rotation();
  ctx.Simulate(1.0);
  EXPECT_EQ(vehicle->GetTransform().Rotation(), heading);
  EXPECT_NEAR(vehicle->GetTransform().Position().z, 0.3f, 1e-4f) << "no lane snap without a passed point";
  EXPECT_NEAR(vehicle->GetTransform().Position().x, 10.0f, 0.5f);
}

TEST_F(TrafficAgentTest, TheFirstPassingTestOnlyStoresTheDistanceAndAGrowingOnePassesTheTarget) {
  StartScene();
  TrafficPoint* target = Point({20, 0, 0}, kX, {Point({60, 0, 0}, kX)});
  TrafficPoint* entry = Point({0, 0, 0}, kX, {target});
  // Already beyond the target: the first test cannot take it as passed.
  TrafficAgent* agent = ManualAgent(entry, {23, 0, 0}, kX);
  EXPECT_EQ(agent->LastDistance(), TrafficAgent::NoDistance);

  struct Step {
    float X;             // where the vehicle is at this step
    float LastDistance;  // stored afterwards
    TrafficPoint* Target;
  };
  TrafficPoint* after = target->NextPoints[0].Get();
  const Step steps[] = {
      {23, 9, target},  // test step: stores 3²
      {24, 9, target},  {25, 9, target}, {26, 9, target},  // no test on these three
      {22, 4, target},                                     // test step, closer again: 2²
      {22, 4, target},  {22, 4, target}, {22, 4, target},
      {24, TrafficAgent::NoDistance, after},  // test step, farther: passed
  };
  for (const Step& s : steps) {
    agent->GetTransform().SetPosition({s.X, 0, 0});
    agent->AgentUpdate();
    EXPECT_FLOAT_EQ(agent->LastDistance(), s.LastDistance) << "at x = " << s.X;
    EXPECT_EQ(agent->NextTrafficPoint(), s.Target) << "at x = " << s.X;
  }
  EXPECT_EQ(agent->LastTrafficPoint(), target);
}

TEST_F(TrafficAgentTest, APassedPointSnapsTheHeadingAndTheSidewaysCoordinate) {
  StartScene();
  struct Case {
    Vector3 Forward;
    Vector3 Before;  // beyond the point, off its line
    Vector3 After;
  };
  const float d = std::sqrt(0.5f);
  const float p = 20 * d;
  const Case cases[] = {
      {kX, {22, 1, 0.7f}, {22, 1, 0}},   // along x: back on the point's z line
      {kZ, {0.6f, 1, 22}, {0, 1, 22}},   // along z: back on its x line
      {{d, 0, d}, {16, 1, 15}, {p, 1, p}},  // diagonal: onto the point itself
  };
  for (const Case& c : cases) {
    Vector3 at = c.Forward * 20.0f;
    TrafficPoint* point = Point(at, c.Forward, {Point(c.Forward * 80.0f, c.Forward)});
    TrafficPoint* entry = Point({0, 0, 0}, c.Forward, {point});
    Vector3 after = c.After;
    TrafficAgent* agent = ManualAgent(entry, c.Before - c.Forward * 2.0f, c.Forward);
    Transform& t = agent->GetTransform();
    t.SetRotation(Quaternion::Euler(0, 30, 0) * t.Rotation());  // heading off too
    agent->AgentUpdate();  // stores the distance
    for (int i = 0; i < 4; ++i) {
      t.SetPosition(c.Before);
      agent->AgentUpdate();  // the fourth call is the next test: farther, passed
    }
    EXPECT_EQ(agent->LastTrafficPoint(), point);
    EXPECT_EQ(t.Rotation(), point->GetTransform().Rotation());
    EXPECT_NEAR(t.Position().x, after.x, 1e-4f);
    EXPECT_NEAR(t.Position().y, after.y, 1e-4f) << "height stays";
    EXPECT_NEAR(t.Position().z, after.z, 1e-4f);
  }
}

TEST_F(TrafficAgentTest, OnATurnSegmentTheHeadingBlendsAtTheTravelledShareOfItsLength) {
  StartScene();
  // A quarter turn from heading +x (yaw 90°) to heading +z (yaw 0°), length L = 10√2.
  TrafficPoint* turnEnd = Point({10, 0, 10}, kZ);
  TrafficPoint* turnStart = Point({0, 0, 0}, kX, {turnEnd});
  TrafficPoint* entry = Point({-20, 0, 0}, kX, {turnStart});
  TrafficAgent* agent = ManualAgent(entry, {-20, 0, 0}, kX);
  Transform& t = agent->GetTransform();
  // Pass the turn's first point.
  t.SetPosition({-1, 0, 0});
  agent->AgentUpdate();
  for (int i = 0; i < 4; ++i) {
    t.SetPosition({2, 0, 0});
    agent->AgentUpdate();
  }
  ASSERT_EQ(agent->NextTrafficPoint(), turnEnd);
  ASSERT_TRUE(agent->IsTurnSegment());

  const float length = std::sqrt(200.0f);
  struct Case {
    float Travelled;
    float Yaw;
  };
  for (const Case& c : {Case{0.25f * length, 67.5f}, Case{0.5f * length, 45}, Case{0.75f * length, 22.5f},
                        Case{1.2f * length, 0}}) {
    // Along the chord direction, but the blend only reads the distance from the passed point.
    Vector3 along = Vector3{1, 0, 1}.Normalized() * c.Travelled;
    t.SetPosition(along);
    agent->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    agent->AgentUpdate();
    EXPECT_NEAR(Yaw(t), c.Yaw, 0.05f) << "travelled " << c.Travelled;
    EXPECT_TRUE(agent->HasForwardChanged());
    Vector3 v = agent->GetComponent<Rigidbody>()->Velocity();
    Vector3 f = t.Forward();
    EXPECT_NEAR(v.x, f.x * 10, 1e-3f);
    EXPECT_NEAR(v.z, f.z * 10, 1e-3f);
  }
}

TEST_F(TrafficAgentTest, AlignmentDropsTheVerticalVelocityAndStraightSegmentsAreLeftAlone) {
  StartScene();
  TrafficPoint* turnEnd = Point({10, 0, 10}, kZ, {Point({10, 0, 60}, kZ)});
  TrafficPoint* entry = Point({0, 0, 0}, kX, {turnEnd});
  TrafficAgent* agent = ManualAgent(entry, {0, 0, 0}, kX);
  ASSERT_TRUE(agent->IsTurnSegment());
  Rigidbody* body = agent->GetComponent<Rigidbody>();
  Transform& t = agent->GetTransform();

  // Mid-turn with a vertical component: the full speed goes along the (horizontal) forward.
  t.SetPosition({5, 0, 2});
  body->SetVelocity({6, 8, 0});
  agent->AgentUpdate();
  Vector3 v = body->Velocity();
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 10.0f, 1e-4f);

  // Pass the turn's end: the step of the snap aligns once more...
  for (int i = 0; i < 3; ++i) agent->AgentUpdate();
  t.SetPosition({10, 0, 8});  // closer
  agent->AgentUpdate();
  for (int i = 0; i < 3; ++i) agent->AgentUpdate();
  t.SetPosition({10.5f, 0, 13});  // farther: passed
  body->SetVelocity({0, 5, 5});
  agent->AgentUpdate();
  ASSERT_EQ(agent->LastTrafficPoint(), turnEnd);
  ASSERT_FALSE(agent->IsTurnSegment());
  EXPECT_FALSE(agent->HasForwardChanged());
  v = body->Velocity();
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, std::sqrt(50.0f), 1e-4f);
  EXPECT_NEAR(t.Position().x, 10, 1e-5f) << "lane snap onto the exit's x line";

  // ...and then no more: a straight segment leaves the velocity as it is.
  body->SetVelocity({1, 2, 3});
  for (int i = 0; i < 3; ++i) agent->AgentUpdate();
  EXPECT_EQ(body->Velocity(), (Vector3{1, 2, 3}));
}
}  // namespace
