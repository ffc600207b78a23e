// Render cost of a frame of 300 lit, shadow-casting boxes that share one mesh and one material,
// drawn offscreen (SDL's offscreen driver) with batching (instanced: one call) and without (300
// calls). Each frame is waited for (glFinish), so the figure is the whole frame's cost. Without a
// GL ES 3 context those benchmarks report an error and the summary prints only the CPU planning.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Summary.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/time/Clock.h"

namespace {
constexpr int kBoxes = 300;

void AddBoxes(Engine& world) {
  SceneObject* camera = world.CreateObject("Camera");
  camera->AddComponent<Camera>();
  camera->GetTransform().SetPosition({0, 18, -30});
  camera->GetTransform().LookAt({0, 0, 0});
  SceneObject* sun = world.CreateObject("Sun");
  sun->AddComponent<Light>();
  sun->GetTransform().SetEulerAngles({50, -30, 0});
  SceneObject* floor = world.CreateObject("Floor");
  AddMeshRenderer(*floor, Primitives::Plane(80, 80), std::make_shared<Material>("Floor", Color::Hex(0x8CCB6E)))
      ->CastShadows = false;
  MeshPtr box = Primitives::Box({0.8f, 0.8f, 0.8f});
  auto material = std::make_shared<Material>("Box", Color::Hex(0xE8483B));
  for (int i = 0; i < kBoxes; ++i) {
    SceneObject* object = world.CreateObject("Box");
    object->GetTransform().SetPosition({static_cast<float>(i % 20) * 1.5f - 14, 0.4f, static_cast<float>(i / 20) * 1.5f - 10});
    AddMeshRenderer(*object, box, material);
  }
}

struct BoxesScene {
  std::unique_ptr<Window> Screen;
  ManualClock Clock;
  std::unique_ptr<Engine> World;
  GlDevice* Device = nullptr;

  // Opens an offscreen 1280x720 window; Ready() is false when no GL context can be made.
  BoxesScene() {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Screen = Window::Open({"bench", 1280, 720, false, false});
    if (!Screen) return;
    World = std::make_unique<Engine>(Clock);
    auto device = std::make_unique<GlDevice>();
    if (!device->Ready()) return;
    Device = device.get();
    World->Require<Renderer>().AttachDevice(std::move(device));
    Build();
    Frame();
  }
  ~BoxesScene() { World.reset(); }  // GL objects go before the context

  bool Ready() const { return Device != nullptr; }

  void Build() { AddBoxes(*World); }

  void SetBatching(bool on) { World->Require<Renderer>().SetBatching(on); }

  void Frame() {
    Clock.Advance(1.0 / 60.0);
    World->RunFrame();
    Device->Finish();
    Screen->SwapBuffers();
  }
};

void BM_Render300Boxes(benchmark::State& state) {
  BoxesScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("no GL ES 3 context (SDL offscreen driver)");
    return;
  }
  scene.SetBatching(state.range(0) != 0);
  for (auto _ : state) scene.Frame();
  state.counters["draw_calls"] = scene.World->Require<Renderer>().Stats().DrawCalls;
}
BENCHMARK(BM_Render300Boxes)->ArgName("batched")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The CPU side alone (no GL): gathering renderers, world matrices, culling and batching.
void BM_PlanFrame300Boxes(benchmark::State& state) {
  ManualClock clock;
  Engine world(clock);
  AddBoxes(world);
  Renderer& renderer = world.Require<Renderer>();
  renderer.SetBatching(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.PlanFrame());
}
BENCHMARK(BM_PlanFrame300Boxes)->ArgName("batched")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

const bool registered = RegisterSummaryProbe("render", [] {
  std::vector<SummaryLine> lines;
  {
    ManualClock clock;
    Engine world(clock);
    AddBoxes(world);
    Renderer& renderer = world.Require<Renderer>();
    double plan = BestSeconds(50, [&] { benchmark::DoNotOptimize(renderer.PlanFrame()); });
    lines.push_back({SummaryLine::Kind::Time, "render_plan_300_boxes", plan * 1000.0});
  }
  BoxesScene scene;
  if (!scene.Ready()) return lines;
  // Alternate the two modes so that both see the same machine load.
  double batched = 1e9, unbatched = 1e9;
  for (int round = 0; round < 3; ++round) {
    scene.SetBatching(true);
    batched = std::min(batched, BestSeconds(20, [&] { scene.Frame(); }));
    scene.SetBatching(false);
    unbatched = std::min(unbatched, BestSeconds(20, [&] { scene.Frame(); }));
  }
  lines.push_back({SummaryLine::Kind::Time, "render_300_boxes", batched * 1000.0});
  lines.push_back({SummaryLine::Kind::Time, "render_300_boxes_unbatched", unbatched * 1000.0});
  lines.push_back({SummaryLine::Kind::Ratio, "render_batched_over_unbatched", batched / unbatched});
  return lines;
});
}  // namespace
