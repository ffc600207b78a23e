#include "app/Application.h"

#include <cstdio>

#include "app/WindowRun.h"
#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"

namespace {
constexpr double kHeadlessFrameStep = 1.0 / 60.0;
constexpr int64_t kDefaultHeadlessFrames = 600;

void SetUpDevice(const AppOptions& options) {
  if (!options.DataDir.empty()) Device::SetPersistentDataPath(options.DataDir);
  Log::SetFile(Device::PersistentDataPath() + "/rollcrash.log");
  Random::InitState(options.Seed);
}

// Headless runs step a manual clock by exact 1/60 s frames, so a run repeats exactly.
int RunHeadless(const AppOptions& options) {
  ManualClock clock;
  Engine engine(clock);
  GameScenes::AddAll(engine);
  if (options.Scene < 0 || options.Scene >= engine.SceneCount()) {
    std::fprintf(stderr, "rollcrash: no scene %d (there are %d)\n", options.Scene, engine.SceneCount());
    return 2;
  }
  engine.LoadSceneNow(options.Scene);

  int64_t frames = options.Frames.value_or(kDefaultHeadlessFrames);
  for (int64_t i = 0; i < frames; ++i) {
    clock.Advance(kHeadlessFrameStep);
    engine.RunFrame();
  }
  GameClock& time = engine.GetClock();
  std::printf("{\"frames\":%lld,\"game_time\":%.3f,\"physics_steps\":%lld,\"objects\":%zu}\n",
              static_cast<long long>(time.FrameCount()), time.GameTime(),
              static_cast<long long>(time.PhysicsStepCount()), engine.ObjectCount());
  return 0;
}
}  // namespace

int RunApplication(const AppOptions& options) {
  SetUpDevice(options);
  if (!options.Screenshot.empty()) return RunScreenshot(options);
  if (options.Headless) return RunHeadless(options);
  return RunWindowed(options);
}
