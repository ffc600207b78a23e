// Cost of the tweening facility inside an engine frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Summary.h"
#include "platform/core/Engine.h"
#include "platform/time/Clock.h"
#include "platform/tween/Tween.h"

namespace {
// An engine with `count` objects, each with one endless tween: a mix of moves, scales, rotations and
// value tweens with a per-update callback, as a busy menu and scene would have.
struct TweeningScene {
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);
  float Sink = 0;

  explicit TweeningScene(int count) {
    for (int i = 0; i < count; ++i) {
      SceneObject& object = *World->CreateObject("Tweened");
      float duration = 0.5f + 0.001f * static_cast<float>(i);
      TweenHandle tween;
      switch (i % 4) {
        case 0: tween = Tween::Move(object, {0, 2, 0}, duration).SetEase(Ease::InOutSine); break;
        case 1: tween = Tween::Scale(object, {1.2f, 1.2f, 1.2f}, duration).SetEase(Ease::OutBack); break;
        case 2: tween = Tween::Rotate(object, Vector3(0, 90, 0), duration); break;
        default: tween = Tween::Value(object, 0, 1, duration, [this](float v) { Sink += v; }); break;
      }
      tween.SetPingPong();
    }
    Frame();
  }
  void Frame() {
    Clock.Advance(1.0 / 60.0);
    World->RunFrame();
  }
};

void BM_FrameWithRunningTweens(benchmark::State& state) {
  TweeningScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["running"] = static_cast<double>(Tween::Count());
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(1000);

// Fire-and-forget churn: 100 short tweens started and completed every frame.
void BM_StartAndCompleteTweens(benchmark::State& state) {
  ManualClock clock;
  Engine engine(clock);
  SceneObject& object = *engine.CreateObject("Target");
  int completed = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) Tween::MoveLocal(object, {1, 0, 0}, 0).OnComplete([&] { ++completed; });
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  benchmark::DoNotOptimize(completed);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StartAndCompleteTweens);

const bool registered = RegisterSummaryProbe("tween", [] {
  TweeningScene scene(1000);
  double seconds = BestSeconds(50, [&] { scene.Frame(); });
  return std::vector<SummaryLine>{{SummaryLine::Kind::Time, "frame_1000_tweens", seconds * 1000.0}};
});
}  // namespace
