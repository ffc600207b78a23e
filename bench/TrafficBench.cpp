// The crossroads traffic: a whole engine frame of the first map's crossroads with about 300 live
// vehicles against bare Bullet stepping the same bodies, and the traffic agents' update rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "Summary.h"
#include "common/Layers.h"
#include "content/TrafficContent.h"
#include "content/UiKit.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "reference/BulletReference.h"
#include "traffic/TrafficManager.h"

namespace {
constexpr float kStep = 0.02f;

constexpr float kArmScale = 4;

// Lengthens the four arms of the crossroads by `scale` (entries, route ends and border volumes move
// out, the junction stays), so 300 vehicles fit on the lanes about as far apart as in play.
void LengthenArms(nlohmann::json& data, float scale) {
  const float cx = -150, cz = 0;
  auto stretch = [&](nlohmann::json& position) {
    float dx = position[0].get<float>() - cx, dz = position[2].get<float>() - cz;
    if (std::fabs(dx) > std::fabs(dz)) {
      position[0] = cx + dx * scale;
    } else {
      position[2] = cz + dz * scale;
    }
  };
  for (nlohmann::json& point : data["network"]["points"]) {
    std::string name = point["name"].get<std::string>();
    if (name.ends_with(".entry") || name.ends_with(".end")) stretch(point["position"]);
  }
  for (nlohmann::json& border : data["borders"]) stretch(border["position"]);
}

// The crossroads before the launch (vehicle contacts off, as the controller sets them), its arms
// lengthened, spawning fast enough to hold about `vehicles` live vehicles at the usual speed.
struct Crossroads {
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);
  Gameplay* Controller = nullptr;
  CrossroadsTraffic Traffic;

  explicit Crossroads(int vehicles) {
    Random::InitState(7);
    World->Require<PhysicsSystem>();
    nlohmann::json data = nlohmann::json::parse(DowntownTrafficText());
    LengthenArms(data, kArmScale);
    // About 170 vehicles are live at an interval of 2.2 s on the lengthened arms.
    data["tuning"]["BaseSpawnCooldown"] = 2.2f * 170.0f / static_cast<float>(vehicles);
    {
      DeferredCreation batch(*World);
      SceneObject* ball = World->CreateObject("Ball");
      SceneObject* rig = World->CreateObject("Camera Rig");
      Controller = World->CreateObject("Gameplay")->AddComponent<Gameplay>();
      Controller->WreckingBall = ball;
      Controller->GameCameraParent = &rig->GetTransform();
      Controller->TimeAfterLaunchDuration = 1e9f;
      SceneObject* canvas = UiKit::ScreenCanvas(*World, "Canvas", {720, 1280}, 0);
      Traffic = BuildCrossroadsTraffic(*World, *Controller, canvas->GetTransform(), data);
      // The map's floor, so both worlds carry the same static body.
      SceneObject* floor = World->CreateObject("Floor");
      floor->GetTransform().SetPosition({-150, -0.5f, 0});
      floor->SetLayer(Layers::Environment);
      floor->AddComponent<BoxCollider>(Vector3{800, 1, 800});
    }
    Frame();
    Controller->UpdateVehiclesRandom();
    // Fill the crossroads: the longest route takes under 80 s.
    for (int i = 0; i < 80 * 50; ++i) Frame();
  }
  void Frame() {
    Clock.Advance(kStep);  // one physics step per frame
    World->RunFrame();
  }
  size_t Live() const { return Traffic.Manager->VehiclesParent->GetTransform().ChildCount(); }
};

// The live vehicles as bare bodies: the same positions, rotations, masses and boxes, each driven
// at its current velocity, without gravity (a driving vehicle floats just above the road). Where
// crossing vehicles overlap in the junction, bare Bullet solves their contacts while our layer
// table filters them out before the launch: a few pairs (see touching_pairs).
struct Bare {
  std::vector<Vector3> Drive;
  std::unique_ptr<BulletReferenceWorld> World;

  explicit Bare(const Crossroads& scene) {
    std::vector<ReferenceBody> bodies;
    for (Transform* vehicle : scene.Traffic.Manager->VehiclesParent->GetTransform().Children()) {
      ReferenceBody body;
      body.Position = vehicle->Position();
      body.Rotation = vehicle->Rotation();
      auto* rigidbody = vehicle->GetSceneObject().GetComponent<Rigidbody>();
      body.Mass = rigidbody->Mass();
      for (BoxCollider* box : vehicle->GetSceneObject().GetComponentsInChildren<BoxCollider>()) {
        Transform& at = box->GetTransform();
        Vector3 centre = vehicle->InverseTransformPoint(at.TransformPoint(box->Center()));
        body.Boxes.push_back({centre, box->Size() * 0.5f});
      }
      bodies.push_back(body);
      Drive.push_back(rigidbody->Velocity());
    }
    World = std::make_unique<BulletReferenceWorld>(ReferenceBox{{-150, -0.5f, 0}, {400, 0.5f, 400}}, bodies,
                                                   Vector3::Zero(), 0.4f);
  }
  void Step() { World->Step(kStep, Drive); }
};

template <class Body>
double Seconds(int count, Body&& body) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Alternating slices of ten steps, so each slice of ours is timed against the same stretch of
// the bare simulation.
double FrameOverBare(Crossroads& scene) {
  Bare bare(scene);
  Seconds(25, [&] { scene.Frame(); });
  Seconds(25, [&] { bare.Step(); });
  double ours = 0, reference = 0;
  for (int round = 0; round < 20; ++round) {
    if (round % 2) {
      ours += Seconds(10, [&] { scene.Frame(); });
      reference += Seconds(10, [&] { bare.Step(); });
    } else {
      reference += Seconds(10, [&] { bare.Step(); });
      ours += Seconds(10, [&] { scene.Frame(); });
    }
  }
  return ours / reference;
}

// Agent updates alone: the manager's step over every live agent, with the vehicles held where they
// are (straight runs, passing tests and turn blends in the crossroads' own proportions).
double AgentUpdatesPerSecond(Crossroads& scene) {
  TrafficManager& manager = *scene.Traffic.Manager;
  const int calls = 2000;
  double best = BestSeconds(5, [&] {
    for (int i = 0; i < calls; ++i) manager.FixedUpdate();
  });
  return static_cast<double>(manager.AgentCount()) * calls / best;
}

void BM_CrossroadsFrame(benchmark::State& state) {
  Crossroads scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
  state.counters["vehicles"] = static_cast<double>(scene.Live());
}
BENCHMARK(BM_CrossroadsFrame)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_CrossroadsBareBullet(benchmark::State& state) {
  Crossroads scene(static_cast<int>(state.range(0)));
  Bare bare(scene);
  for (auto _ : state) bare.Step();
  state.counters["vehicles"] = static_cast<double>(bare.Drive.size());
  state.counters["touching_pairs"] = bare.World->TouchingPairs();
}
BENCHMARK(BM_CrossroadsBareBullet)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_AgentUpdates(benchmark::State& state) {
  Crossroads scene(300);
  TrafficManager& manager = *scene.Traffic.Manager;
  for (auto _ : state) manager.FixedUpdate();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(manager.AgentCount()));
}
BENCHMARK(BM_AgentUpdates);

const bool registered = RegisterSummaryProbe("traffic", [] {
  Crossroads scene(300);
  double ratio = FrameOverBare(scene);
  double rate = AgentUpdatesPerSecond(scene);
  return std::vector<SummaryLine>{{SummaryLine::Kind::Ratio, "frame_300_vehicles", ratio},
                                  {SummaryLine::Kind::Rate, "agent_updates", rate}};
});
}  // namespace
