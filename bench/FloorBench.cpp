// The crash's frames with the 3D view held at its lowest scale, where the dynamic resolution sits
// on a slow machine: what one piece of the frame costs shows here without the scale moving under
// it. Wall times for two rasteriser threads, and the processor time of all the program's threads,
// which other work on the machine disturbs less. With them, what the last of those frames drew
// (camera and shadow passes), to read a change in what reaches the rasteriser beside its time:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/rollcrash-bench --summary=floor
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CrashScene.h"
#include "Summary.h"
#include "content/GameScenes.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/Renderer.h"

namespace {
constexpr int kFrames = 150;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const bool registered = RegisterSummaryProbe("floor", [] {
  std::vector<SummaryLine> lines;
  bool setThreads = std::getenv("LP_NUM_THREADS") == nullptr;
  if (setThreads) setenv("LP_NUM_THREADS", "2", 1);
  struct Shape {
    int Width, Height;
    const char* Suffix;
  };
  for (Shape shape : {Shape{1280, 720, ""}, Shape{720, 1280, "_upright"}}) {
    for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
      CrashScene scene(map, CrashScene::Output::Offscreen, shape.Width, shape.Height);
      if (!scene.Ready()) continue;
      scene.World().Require<Renderer>().Resolution.Fix(DynamicResolution::Floor);
      if (!scene.LaunchToCrash()) continue;
      std::vector<double> frames;
      double start = ProcessSeconds();
      for (int i = 0; i < kFrames; ++i) {
        scene.Frame();
        frames.push_back(scene.LastFrameSeconds());
      }
      double processor = (ProcessSeconds() - start) / kFrames;
      std::sort(frames.begin(), frames.end());
      auto name = [&](const char* what) { return PerMap((std::string(what) + shape.Suffix).c_str(), map); };
      lines.push_back({SummaryLine::Kind::Time, name("crash_frame_median_at_floor"), frames[kFrames / 2] * 1000.0});
      lines.push_back({SummaryLine::Kind::Time, name("crash_frame_p95_at_floor"), frames[kFrames * 95 / 100] * 1000.0});
      lines.push_back({SummaryLine::Kind::Time, name("crash_frame_cpu_at_floor"), processor * 1000.0});
      const RenderStats& drawn = scene.World().Require<Renderer>().Stats();
      lines.push_back({SummaryLine::Kind::Count, name("crash_triangles"), static_cast<double>(drawn.Triangles)});
      lines.push_back({SummaryLine::Kind::Count, name("crash_draw_calls"), static_cast<double>(drawn.DrawCalls)});
      lines.push_back({SummaryLine::Kind::Count, name("crash_culled"), static_cast<double>(drawn.Culled)});
      lines.push_back({SummaryLine::Kind::Count, name("crash_shadow_triangles"), static_cast<double>(drawn.ShadowTriangles)});
      lines.push_back({SummaryLine::Kind::Count, name("crash_shadow_draw_calls"), static_cast<double>(drawn.ShadowDrawCalls)});
    }
  }
  if (setThreads) unsetenv("LP_NUM_THREADS");
  return lines;
});
}  // namespace
