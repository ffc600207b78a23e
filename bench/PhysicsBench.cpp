// Our physics layer against bare Bullet stepping the same bodies: vehicle-like box compounds driving
// on a floor and running into each other, as at the crossroads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Summary.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/time/Clock.h"
#include "reference/BulletReference.h"

namespace {
constexpr float kStep = 0.02f;
constexpr float kAngularDrag = 0.05f;  // the Rigidbody default, the same damping in bare Bullet
const ReferenceBox kFloor{{0, -0.5f, 0}, {800, 0.5f, 800}};

// Vehicles on a grid, each driving one of four ways at its own speed.
struct VehicleLayout {
  std::vector<ReferenceBody> Bodies;
  std::vector<Vector3> Drive;
};

VehicleLayout MakeLayout(int count) {
  VehicleLayout layout;
  int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
  const Vector3 headings[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < count; ++i) {
    Vector3 heading = headings[next() % 4];
    float speed = 4.0f + static_cast<float>(next() % 6);
    ReferenceBody body;
    body.Position = {(static_cast<float>(i % columns) - columns * 0.5f) * 6.0f, 0.0f,
                     (static_cast<float>(i / columns) - columns * 0.5f) * 6.0f};
    body.Rotation = Quaternion::LookRotation(heading);
    body.Mass = 1000;
    body.Boxes = {{{0, 0.5f, 0}, {0.9f, 0.4f, 2.0f}}, {{0, 1.25f, -0.3f}, {0.8f, 0.35f, 1.0f}}};
    layout.Bodies.push_back(body);
    layout.Drive.push_back(heading * speed);
  }
  return layout;
}

// The same vehicles as scene objects: a root with the body, a model child with the two boxes.
struct OurVehicles {
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);
  PhysicsSystem& Physics = PhysicsSystem::Of(*World);
  std::vector<Rigidbody*> Bodies;
  std::vector<Vector3> Drive;

  explicit OurVehicles(const VehicleLayout& layout) : Drive(layout.Drive) {
    SceneObject* floor = World->CreateObject("Floor");
    floor->GetTransform().SetPosition(kFloor.Center);
    floor->AddComponent<BoxCollider>(kFloor.HalfExtents * 2.0f);
    for (const ReferenceBody& reference : layout.Bodies) {
      SceneObject* root = World->CreateObject("Vehicle");
      root->GetTransform().SetPositionAndRotation(reference.Position, reference.Rotation);
      auto* body = root->AddComponent<Rigidbody>();
      body->SetMass(reference.Mass);
      body->SetAngularDrag(kAngularDrag);
      SceneObject* model = World->CreateObject("Model", &root->GetTransform());
      for (const ReferenceBox& box : reference.Boxes) model->AddComponent<BoxCollider>(box.HalfExtents * 2.0f, box.Center);
      Bodies.push_back(body);
    }
  }

  void Step() {
    for (size_t i = 0; i < Bodies.size(); ++i) {
      Vector3 v = Bodies[i]->Velocity();
      Bodies[i]->SetVelocity({Drive[i].x, v.y, Drive[i].z});
    }
    Physics.OnPhysicsStep(kStep);
  }
};

struct BareVehicles {
  VehicleLayout Layout;
  BulletReferenceWorld World;
  explicit BareVehicles(const VehicleLayout& layout)
      : Layout(layout), World(kFloor, layout.Bodies, {0, -9.81f, 0}, kAngularDrag) {}
  void Step() { World.Step(kStep, Layout.Drive); }
};

template <class Scene>
double Seconds(Scene& scene, int steps) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) scene.Step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both worlds advance in alternating slices of the same length, so each slice of ours is timed
// against the same stretch of the simulation in bare Bullet.
double OursOverBare(int count) {
  VehicleLayout layout = MakeLayout(count);
  OurVehicles ours(layout);
  BareVehicles bare(layout);
  Seconds(ours, 25);
  Seconds(bare, 25);
  double oursTotal = 0, bareTotal = 0;
  for (int round = 0; round < 20; ++round) {
    if (round % 2) {
      oursTotal += Seconds(ours, 10);
      bareTotal += Seconds(bare, 10);
    } else {
      bareTotal += Seconds(bare, 10);
      oursTotal += Seconds(ours, 10);
    }
  }
  return oursTotal / bareTotal;
}

void BM_PhysicsStepOurLayer(benchmark::State& state) {
  OurVehicles ours(MakeLayout(static_cast<int>(state.range(0))));
  for (auto _ : state) ours.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepOurLayer)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  BareVehicles bare(MakeLayout(static_cast<int>(state.range(0))));
  for (auto _ : state) bare.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["touching_pairs"] = bare.World.TouchingPairs();
}
BENCHMARK(BM_PhysicsStepBareBullet)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

const bool registered = RegisterSummaryProbe("physics", [] {
  return std::vector<SummaryLine>{{SummaryLine::Kind::Ratio, "physics_300", OursOverBare(300)},
                                  {SummaryLine::Kind::Ratio, "physics_1000", OursOverBare(1000)}};
});
}  // namespace
