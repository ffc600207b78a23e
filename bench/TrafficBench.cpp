// The crossroads traffic: a whole engine frame of a map's crossroads with about 300 live vehicles
// against bare Bullet stepping the same bodies (the first map's, and the busiest map's), and the
// traffic agents' update rate.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <string>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "Summary.h"
#include "common/Layers.h"
#include "content/MapCatalogue.h"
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

// Lengthens the arms of the crossroads around `centre` by `scale` (entries, route ends and border
// volumes move out, the junction stays), so 300 vehicles fit on the lanes about as far apart as in
// play.
void LengthenArms(nlohmann::json& data, Vector3 centre, float scale) {
  const float cx = centre.x, cz = centre.z;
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

// The mean length of the routes from point `from` to their ends, each successor taken as often
// (the points hand their successors out in turn).
float MeanRouteLength(const nlohmann::json& points, const std::string& from) {
  for (const nlohmann::json& point : points) {
    if (point["name"] != from) continue;
    const nlohmann::json& next = point["next"];
    if (next.empty()) return 0;
    float sum = 0;
    for (const nlohmann::json& name : next) {
      for (const nlohmann::json& other : points) {
        if (other["name"] != name) continue;
        float dx = other["position"][0].get<float>() - point["position"][0].get<float>();
        float dz = other["position"][2].get<float>() - point["position"][2].get<float>();
        sum += std::sqrt(dx * dx + dz * dz) + MeanRouteLength(points, name.get<std::string>());
      }
    }
    return sum / static_cast<float>(next.size());
  }
  return 0;
}

// The base spawn interval that keeps about `vehicles` live: each spawner's vehicles are live for
// their route's length at the base speed.
float CooldownFor(const nlohmann::json& data, int vehicles) {
  float vehicleSeconds = 0;
  float speed = data["tuning"]["BaseSpeed"].get<float>();
  for (const nlohmann::json& spawner : data["spawners"]) {
    float ratio = spawner.value("ratio", 1.0f);
    vehicleSeconds += ratio * MeanRouteLength(data["network"]["points"], spawner["entry"].get<std::string>()) / speed;
  }
  return vehicleSeconds / static_cast<float>(vehicles);
}

// The map that sends the most vehicles a second into its crossroads at the base tuning.
const MapCatalogue::Entry& BusiestMap() {
  const MapCatalogue::Entry* busiest = nullptr;
  float most = -1;
  for (const MapCatalogue::Entry& map : MapCatalogue::Maps()) {
    const nlohmann::json& data = MapCatalogue::TrafficData(map);
    float rate = 0;
    for (const nlohmann::json& spawner : data["spawners"]) rate += spawner.value("ratio", 1.0f);
    rate /= data["tuning"]["BaseSpawnCooldown"].get<float>();
    if (rate > most) {
      most = rate;
      busiest = &map;
    }
  }
  return *busiest;
}

// The crossroads before the launch (vehicle contacts off, as the controller sets them), its arms
// lengthened, spawning fast enough to hold about `vehicles` live vehicles at the usual speed.
struct Crossroads {
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);
  Gameplay* Controller = nullptr;
  CrossroadsTraffic Traffic;
  Vector3 Centre;

  explicit Crossroads(int vehicles, const MapCatalogue::Entry& map = MapCatalogue::Maps().front()) {
    Random::InitState(7);
    World->Require<PhysicsSystem>();
    nlohmann::json data = MapCatalogue::TrafficData(map);
    const nlohmann::json& centre = MapCatalogue::MapData(map)["trafficCenter"];
    Centre = {centre[0].get<float>(), centre[1].get<float>(), centre[2].get<float>()};
    LengthenArms(data, Centre, kArmScale);
    data["tuning"]["BaseSpawnCooldown"] = CooldownFor(data, vehicles);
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
      floor->GetTransform().SetPosition(Centre + Vector3(0, -0.5f, 0));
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
    World = std::make_unique<BulletReferenceWorld>(ReferenceBox{scene.Centre + Vector3(0, -0.5f, 0), {400, 0.5f, 400}}, bodies,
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

void BM_BusiestCrossroadsFrame(benchmark::State& state) {
  Crossroads scene(static_cast<int>(state.range(0)), BusiestMap());
  for (auto _ : state) scene.Frame();
  state.counters["vehicles"] = static_cast<double>(scene.Live());
}
BENCHMARK(BM_BusiestCrossroadsFrame)->Arg(300)->Unit(benchmark::kMillisecond);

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

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const bool registered = RegisterSummaryProbe("traffic", [] {
  Crossroads scene(300);
  double ratio = FrameOverBare(scene);
  double rate = AgentUpdatesPerSecond(scene);
  std::vector<SummaryLine> lines{{SummaryLine::Kind::Ratio, "frame_300_vehicles", ratio},
                                 {SummaryLine::Kind::Rate, "agent_updates", rate}};
  const MapCatalogue::Entry& busiest = BusiestMap();
  if (&busiest != &MapCatalogue::Maps().front()) {
    Crossroads map(300, busiest);
    std::string name = Lower(MapCatalogue::MapData(busiest)["name"].get<std::string>());
    lines.push_back({SummaryLine::Kind::Ratio, "frame_300_vehicles_" + name, FrameOverBare(map)});
  }
  return lines;
});
}  // namespace
