// Cost of the engine's frame: the per-frame hooks of many components, and scene churn.
#include <benchmark/benchmark.h>

#include <memory>

#include "Summary.h"
#include "platform/core/Engine.h"
#include "platform/time/Clock.h"

namespace {
class Ticker : public Component<Ticker> {
 public:
  float Accumulated = 0;
  void Update() override { Accumulated += Time::DeltaTime(); }
};

class Idle : public Component<Idle> {};

// An engine with `count` objects, each carrying one component of type C, already started.
template <class C>
struct Populated {
  // Must stay declared before World: members are initialised in declaration order and World is
  // built from this clock, and in reverse order the engine is destroyed first.
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);

  explicit Populated(int count) {
    for (int i = 0; i < count; ++i) World->CreateObject("Object")->AddComponent<C>();
    // Runs the first frame during construction, so one-time work done there stays out of the
    // timings taken by the callers.
    Frame();
  }
  void Frame() {
    // Steps by a fixed 1/60 s before the frame, however long the previous one really took.
    Clock.Advance(1.0 / 60.0);
    World->RunFrame();
  }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  Populated<Ticker> scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
  // Counts one item per component per frame: 50 iterations with 1000 components report 50000
  // items, so the rates for both sizes compare directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000);

// Components without frame hooks must cost nothing per frame.
void BM_FrameWithIdleComponents(benchmark::State& state) {
  Populated<Idle> scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000);

void BM_InstantiateAndDestroy(benchmark::State& state) {
  ManualClock clock;
  Engine engine(clock);
  SceneObject* templates = engine.CreateObject("Templates");
  // Switched off before the original is created beneath it, so the original and its wheel are set
  // up under an inactive parent.
  templates->SetActive(false);
  SceneObject* original = engine.CreateObject("Vehicle", &templates->GetTransform());
  original->AddComponent<Ticker>();
  engine.CreateObject("Wheel", &original->GetTransform())->AddComponent<Idle>();
  for (auto _ : state) {
    // The 100 create and destroy pairs share the single frame run below, so its cost is spread
    // over the 100 items reported per iteration.
    for (int i = 0; i < 100; ++i) engine.Destroy(engine.Instantiate(*original));
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InstantiateAndDestroy);

const bool registered = RegisterSummaryProbe("core", [] {
  Populated<Ticker> scene(10000);
  double seconds = BestSeconds(50, [&] { scene.Frame(); });
  return std::vector<SummaryLine>{{SummaryLine::Kind::Time, "frame_10000_components", seconds * 1000.0}};
});
}  // namespace
