// The first map's crossroads traffic left running for ten minutes of game time, with no ball or with
// a magnet ball parked on the junction: the number of live vehicles stays bounded, driving vehicles
// hold their lanes, none is lost inside the junction, and the data keeps the network's invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "bonus/BonusMagnet.h"
#include "content/MapCatalogue.h"
#include "content/TrafficContent.h"
#include "content/UiKit.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "scoring/Scoring.h"
#include "support/GameTestContext.h"
#include "traffic/Traffic.h"
#include "traffic/TrafficAgent.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficPoint.h"
#include "traffic/Vehicle.h"
#include "traffic/VehicleSpawner.h"

namespace {
// How long the live vehicles have lived: the most alive at once, the oldest age seen, how many
// were ever seen. Rebuilt every frame: a destroyed vehicle's address may be reused by a later one.
struct VehicleAges {
  size_t MostAlive = 0;
  float Oldest = 0;
  int Seen = 0;

  // Needs the full list of live vehicles on each frame: one left out of a call is forgotten and
  // counts as new when it is next passed. Age runs from the first call that saw the vehicle, so
  // one first seen at 3.0 and still there at 7.5 is 4.5 old.
  void Update(const std::vector<Transform*>& alive, float now) {
    MostAlive = std::max(MostAlive, alive.size());
    std::map<const SceneObject*, float> bornAt;
    for (Transform* t : alive) {
      auto known = _bornAt.find(&t->GetSceneObject());
      float born = known == _bornAt.end() ? now : known->second;
      // The comparison adds 1 for a vehicle not known from the previous call and 0 otherwise.
      Seen += known == _bornAt.end();
      bornAt[&t->GetSceneObject()] = born;
      Oldest = std::max(Oldest, now - born);
    }
    // Replacing the whole map, rather than adding to it, is what drops the vehicles that have
    // gone.
    _bornAt = std::move(bornAt);
  }

 private:
  // Time of first sighting for the vehicles of the latest call only.
  std::map<const SceneObject*, float> _bornAt;
};

const Vector3 kJunction{-150, 0, 0};

class CrossroadsTrafficTest : public ::testing::Test {
 protected:
  // Each test calls this first, since gameplay is null and traffic is empty until then. The batch
  // lives until the function returns, so it spans the creation of the objects and the wiring of
  // their fields.
  void Build(const nlohmann::json& data) {
    engine.Require<PhysicsSystem>();
    DeferredCreation batch(engine);
    SceneObject* ball = engine.CreateObject("Ball");
    // 150 units along x from the junction's centre; tests that want the ball among the traffic
    // move it there themselves.
    ball->GetTransform().SetPosition({0, 13, 0});
    SceneObject* rig = engine.CreateObject("Camera Rig");
    gameplay = engine.CreateObject("Gameplay")->AddComponent<Gameplay>();
    gameplay->WreckingBall = ball;
    gameplay->GameCameraParent = &rig->GetTransform();
    gameplay->TimeAfterLaunchDuration = 14;
    SceneObject* canvas = UiKit::ScreenCanvas(engine, "Canvas", {720, 1280}, 0);
    traffic = BuildCrossroadsTraffic(engine, *gameplay, canvas->GetTransform(), data);
  }
  // Parses the text anew on each call, so a test can alter its copy without touching another's.
  static nlohmann::json Data() { return nlohmann::json::parse(MapCatalogue::BuiltInText("maps/DowntownTraffic.json")); }

  GameTestContext ctx;
  // Bound to ctx, so it must stay declared after it: members are initialised in order of
  // declaration.
  Engine& engine = ctx.GetEngine();
  Gameplay* gameplay = nullptr;
  CrossroadsTraffic traffic;
};

TEST_F(CrossroadsTrafficTest, TheDataBuildsTheWholeCrossroads) {
  Build(Data());
  EXPECT_GE(traffic.Manager->VehicleSpawners->GetTransform().ChildCount(), 8) << "two lanes in at four entries";
  int simple = 0, large = 0, special = 0;
  for (const VehicleDesc& kind : traffic.Manager->Vehicles) {
    simple += kind.Type == VehicleType::Simple;
    large += kind.Type == VehicleType::Large;
    special += kind.Type == VehicleType::Special;
    EXPECT_FALSE(kind.Vehicle->GetComponents<BoxCollider>().empty()) << kind.Vehicle->Name << ": colliders on the top object";
  }
  EXPECT_GE(simple, 4);
  EXPECT_GE(large, 2);
  EXPECT_GE(special, 2);
  EXPECT_TRUE(traffic.BonusRepartition);
  EXPECT_TRUE(gameplay->EffectExplosion);
  EXPECT_TRUE(traffic.ScoringRef->TextScore);
  // Every route runs straight across: the crossing flows meet the junction at different moments
  // of their spawn period instead of turning across each other.
  int routed = 0;
  for (const Ref<TrafficPoint>& p : traffic.Network->TrafficPoints) {
    // Only approach points with a single successor are compared; the count below keeps the test
    // from passing because nothing matched.
    if (p->NextPoints.size() != 1 || p->GetSceneObject().Name.find(".approach") == std::string::npos) continue;
    EXPECT_EQ(p->NextPoints[0]->GetTransform().Forward(), p->GetTransform().Forward()) << p->GetSceneObject().Name;
    ++routed;
  }
  // Two lanes in at each of four entries make eight.
  EXPECT_EQ(routed, 8);
}

TEST_F(CrossroadsTrafficTest, MalformedNetworksAreRefused) {
  struct Case {
    const char* Fault;
    std::function<void(nlohmann::json&)> Break;
  };
  // Returns a reference into the given document, so that a case can edit the point in place.
  auto pointNamed = [](nlohmann::json& d, const std::string& name) -> nlohmann::json& {
    for (nlohmann::json& p : d["network"]["points"]) {
      if (p["name"] == name) return p;
    }
    // A missing name throws a logic_error outside the EXPECT_THROW below, so renaming a point in
    // the data fails the test instead of passing for a refusal.
    throw std::logic_error(name);
  };
  // Each case damages one thing in otherwise usable data. The cycle leads the end of a way out
  // back to an entry, and the diagonal forward has both an x and a z part, which the lane
  // measurement of the soak below could not handle.
  const Case cases[] = {
      {"cycle", [&](nlohmann::json& d) { pointNamed(d, "East.out.inner.end")["next"] = {"West.in.inner.entry"}; }},
      {"diagonal lane", [&](nlohmann::json& d) { pointNamed(d, "East.in.inner.entry")["forward"] = {-1, 0, 1}; }},
      {"unknown successor", [&](nlohmann::json& d) { pointNamed(d, "East.in.inner.entry")["next"] = {"Nowhere"}; }},
      {"shared position",
       [&](nlohmann::json& d) { pointNamed(d, "East.in.inner.approach")["position"] = pointNamed(d, "East.in.inner.entry")["position"]; }},
  };
  for (const Case& c : cases) {
    nlohmann::json data = Data();
    c.Break(data);
    // A context for each case keeps what a refused build has already created away from the next
    // one.
    GameTestContext other;
    Engine& e = other.GetEngine();
    e.Require<PhysicsSystem>();
    Gameplay* g = e.CreateObject("Gameplay")->AddComponent<Gameplay>();
    SceneObject* canvas = UiKit::ScreenCanvas(e, "Canvas", {720, 1280}, 0);
    EXPECT_THROW(BuildCrossroadsTraffic(e, *g, canvas->GetTransform(), data), std::runtime_error) << c.Fault;
  }
}

TEST_F(CrossroadsTrafficTest, TenMinutesOfTrafficStayBoundedOnTheirLanesAndLeaveTheJunction) {
  Build(Data());
  ctx.Frame();
  gameplay->UpdateVehiclesRandom();

  VehicleAges ages;
  float worstLane = 0, worstHeight = 0;
  int lostInJunction = 0;
  const double step = 0.1;
  // 600 / 0.1 gives 6000 frames.
  for (int frame = 0; frame < static_cast<int>(600 / step); ++frame) {
    ctx.Frame(step);
    const auto& children = traffic.Manager->VehiclesParent->GetTransform().Children();
    // Time comes from the frame index instead of a running sum, so rounding errors do not pile up
    // over the run.
    ages.Update(children, static_cast<float>(frame) * static_cast<float>(step));
    for (Transform* t : children) {
      auto* agent = t->GetSceneObject().GetComponent<TrafficAgent>();
      auto* vehicle = t->GetSceneObject().GetComponent<Vehicle>();
      // Vehicles knocked out of the traffic or not yet started have no lane to hold, but they
      // still count in the ages above.
      if (!vehicle->IsDriving() || !agent->Started()) continue;
      Vector3 p = t->Position();
      worstHeight = std::max(worstHeight, std::fabs(p.y - 0.25f));
      const auto& last = agent->LastCache();
      // A turning vehicle is between two lanes, so it is held to a square around the junction
      // instead: x from -166.5 to -133.5 and z from -16.5 to 16.5.
      if (agent->HasNextTrafficPoint() && agent->IsTurnSegment()) {
        // Turning: inside the junction square and its approaches.
        if (std::fabs(p.x - kJunction.x) > 16.5f || std::fabs(p.z - kJunction.z) > 16.5f) ++lostInJunction;
        continue;
      }
      // Distance sideways from the line through the last point. With a forward of (-1, 0, 0) and
      // the point at z 3, a vehicle at z 3.2 is 0.2 off. This works only because lanes run along x
      // or z.
      float off = std::fabs(last.Forward.x) > 0.5f ? p.z - last.Position.z : p.x - last.Position.x;
      worstLane = std::max(worstLane, std::fabs(off));
      // A route that has ended leaves the vehicle outside the junction, driving out.
      if (!agent->HasNextTrafficPoint() && std::fabs(p.x - kJunction.x) < 20 && std::fabs(p.z - kJunction.z) < 20) {
        // Counted per vehicle and per frame, so one that stays here adds up quickly; the test
        // allows none at all.
        ++lostInJunction;
      }
    }
  }
  int spawned = ages.Seen;
  size_t mostAlive = ages.MostAlive;
  float oldest = ages.Oldest;
  std::cout << "soak: spawned " << spawned << ", most alive " << mostAlive << ", oldest " << oldest
            << " s, worst lane offset " << worstLane << ", worst height change " << worstHeight << "\n";
  // 2.3 a second over 600 seconds is about 1380, which leaves some room above this bound.
  EXPECT_GT(spawned, 1200) << "about 2.3 vehicles a second from eight spawners";
  // At 2.3 a second and at most 30 seconds of life, about 69 would be alive together, so 90 leaves
  // room for bunching.
  EXPECT_LT(mostAlive, 90u);
  EXPECT_LT(oldest, 30.0f) << "every vehicle reaches a border volume";
  EXPECT_LT(worstLane, 0.5f);
  EXPECT_LT(worstHeight, 0.01f);
  EXPECT_EQ(lostInJunction, 0);
  size_t started = 0;
  // No frame runs between this count and the manager's own, so both describe the same moment.
  for (Transform* t : traffic.Manager->VehiclesParent->GetTransform().Children()) {
    started += t->GetSceneObject().GetComponent<TrafficAgent>()->Started();
  }
  EXPECT_EQ(traffic.Manager->AgentCount(), started) << "every started vehicle is steered, and only those";
}
// A magnet ball parked on the junction for ten minutes, pulling as the bonus's magnet does: the
// vehicles that come within reach leave the traffic and, under gravity, fall away to the volume
// under the map, so none stays for good and the live count stays bounded.
TEST_F(CrossroadsTrafficTest, TenMinutesOfAMagnetParkedOnTheJunctionPullVehiclesWithoutPilingThemUp) {
  Build(Data());
  // Set before the first frame, so the magnet is at the junction from the start of the run.
  gameplay->WreckingBall->GetTransform().SetPosition(kJunction + Vector3{0, 1, 0});
  BonusMagnet* magnet = gameplay->WreckingBall->AddComponent<BonusMagnet>();
  magnet->Setup(traffic.Manager->VehiclesParent, 100, 20);
  ctx.Frame();
  gameplay->UpdateVehiclesRandom();

  VehicleAges ages;
  int pulled = 0;
  const double step = 0.1;
  for (int frame = 0; frame < static_cast<int>(600 / step); ++frame) {
    ctx.Frame(step);
    ages.Update(traffic.Manager->VehiclesParent->GetTransform().Children(), static_cast<float>(frame) * static_cast<float>(step));
    // Keeps the highest count seen, so the result does not depend on how many are listed at the
    // last frame.
    pulled = std::max(pulled, static_cast<int>(gameplay->HitVehicles().size()));
  }
  size_t mostAlive = ages.MostAlive;
  float oldest = ages.Oldest;
  std::cout << "magnet soak: pulled " << pulled << ", most alive " << mostAlive << ", oldest " << oldest << " s\n";
  EXPECT_GT(pulled, 100) << "vehicles within reach leave the traffic";
  // The same bounds as without the magnet: pulled vehicles have to disappear about as fast as
  // driving ones do.
  EXPECT_LT(mostAlive, 90u);
  EXPECT_LT(oldest, 30.0f) << "no vehicle stays in the junction for good";
}

TEST_F(CrossroadsTrafficTest, TheBlastThrowsTheNearbyTrafficShowsItsExplosionAndEndsTheGame) {
  Build(Data());
  gameplay->EndSlowMotionDuration = 1;
  gameplay->EndSlowMoCurve = Curve::Constant(1);  // no slow motion: the explosion plays out at once
  ctx.Frame();
  gameplay->UpdateVehiclesRandom();
  // Gives the traffic time to fill the roads, so that there are vehicles both within reach of the
  // blast and beyond it.
  ctx.Simulate(20);
  Transform& ball = gameplay->WreckingBall->GetTransform();
  ball.SetPosition(kJunction + Vector3{0, 1, 0});

  // Sorted before the blast, with no frame in between, so the distances and the expected score
  // belong to the positions the blast finds.
  std::vector<Vehicle*> near, far;
  int32_t expected = 0;
  for (Transform* t : traffic.Manager->VehiclesParent->GetTransform().Children()) {
    auto* vehicle = t->GetSceneObject().GetComponent<Vehicle>();
    // Vehicles that have not started go in neither list, so nothing is expected of them below.
    if (!vehicle->Started()) continue;
    // A vehicle exactly at the radius counts as reached.
    bool inReach = Vector3::Distance(t->Position(), ball.Position()) <= gameplay->EffectRadius;
    (inReach ? near : far).push_back(vehicle);
    if (inReach) expected += traffic.ScoringRef->PointsFor(vehicle->Type(), HitType::Effect);
  }
  // With either list empty, the matching loop below would check nothing.
  ASSERT_FALSE(near.empty()) << "traffic in the junction";
  ASSERT_FALSE(far.empty());

  gameplay->TriggerEffect();
  EXPECT_EQ(gameplay->CurrentPhase(), Phase::End);
  EXPECT_FALSE(traffic.Manager->VehicleSpawners->ActiveSelf());
  for (Vehicle* v : near) EXPECT_FALSE(v->IsDriving());
  for (Vehicle* v : far) EXPECT_TRUE(v->IsDriving());
  EXPECT_EQ(traffic.ScoringRef->GetScore(), expected) << "one Effect hit per thrown vehicle";
  EXPECT_EQ(gameplay->HitVehicles().size(), near.size());
  // Build gives the ball no children, so the only one now comes from the blast. The assertion
  // stops the test before GetChild(0) could ask for a missing child.
  ASSERT_EQ(ball.ChildCount(), 1);
  // Held as a Ref and not a plain pointer because it is tested again after the object should be
  // gone.
  Ref<SceneObject> explosion = &ball.GetChild(0)->GetSceneObject();
  EXPECT_EQ(explosion->Name, "Explosion");

  ctx.Simulate(1.5);
  EXPECT_FALSE(explosion) << "the explosion grows, shrinks away and is gone";
}
}  // namespace
