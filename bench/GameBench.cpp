// What a player feels of the game itself: a frame of the first map while the ball rolls, and the
// map rebuilt from scratch between games (headless); and the built-in player's button lookup.
#include <benchmark/benchmark.h>

#include <memory>

#include "Summary.h"
#include "content/GameScenes.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"
#include "ui/ButtonIdentity.h"

namespace {
struct Downtown {
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);

  Downtown() {
    GameScenes::AddAll(*World);
    World->LoadSceneNow(GameScenes::DowntownScene);
  }
  void Frame() {
    Clock.Advance(1.0 / 60.0);
    World->RunFrame();
  }
  // Launches at full strength and runs until the ball is well on its way.
  void StartRolling() {
    Frame();
    Gameplay::Instance->SetLaunch(true, 1);
    for (int i = 0; i < 30; ++i) Frame();
  }
};

void BM_SceneReload(benchmark::State& state) {
  Downtown map;
  for (auto _ : state) map.World->LoadSceneNow(GameScenes::DowntownScene);
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond);

void BM_FrameRoll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Downtown map;
    map.StartRolling();
    state.ResumeTiming();
    for (int i = 0; i < 60; ++i) map.Frame();
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_FrameRoll)->Unit(benchmark::kMillisecond);

// The built-in player's lookup of a button in the first map's menu (every frame), beside a walk over
// the whole scene for the same button.
void BM_FindButton(benchmark::State& state) {
  Downtown map;
  map.Frame();
  for (auto _ : state) benchmark::DoNotOptimize(FindButton(*map.World, ButtonId::UpgradeBuy));
}
BENCHMARK(BM_FindButton);

void BM_FindButtonByWalkingTheScene(benchmark::State& state) {
  Downtown map;
  map.Frame();
  for (auto _ : state) {
    Button* found = nullptr;
    for (ButtonIdentity* identity : map.World->FindComponents<ButtonIdentity>()) {
      if (identity->Is(ButtonId::UpgradeBuy)) found = identity->GetComponent<Button>();
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindButtonByWalkingTheScene);

const bool registered = RegisterSummaryProbe("game", [] {
  Downtown map;
  double reload = BestSeconds(10, [&] { map.World->LoadSceneNow(GameScenes::DowntownScene); });

  Downtown rolling;
  rolling.StartRolling();
  // Averaged over a second of frames: only five frames in six run a physics step.
  double roll = BestSeconds(1, [&] {
                  for (int i = 0; i < 60; ++i) rolling.Frame();
                }) /
                60;
  return std::vector<SummaryLine>{{SummaryLine::Kind::Time, "scene_reload", reload * 1000.0},
                                  {SummaryLine::Kind::Time, "frame_roll", roll * 1000.0}};
});
}  // namespace
