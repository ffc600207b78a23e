// What a player feels on a small machine: the wait for the first map's first frame, the crash's
// frame times with the 3D view's dynamic resolution on, and what one game of the built-in player
// costs the processor headless.
//
// The render figures are for two rasteriser threads: the probe asks llvmpipe for two when nothing
// else did (LP_NUM_THREADS), and `taskset -c 0,1` gives them two cores:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/rollcrash-bench --summary=speed
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CrashScene.h"
#include "Summary.h"
#include "content/GameScenes.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/time/Clock.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDataDir.h"

namespace {
constexpr double kBudgetSeconds = 1.0 / 60.0;
// Crash frames measured per map: three seconds of the crash at one physics step a frame.
constexpr int kCrashFrames = 150;
constexpr int kPlayerGames = 8;
constexpr int kFirstFrameRepeats = 3;

// Sets LP_NUM_THREADS=2 for the probe unless the caller set it, and puts it back afterwards so the
// other groups' figures keep the machine's default.
class TwoRasteriserThreads {
 public:
  TwoRasteriserThreads() : _set(std::getenv("LP_NUM_THREADS") == nullptr) {
    if (_set) setenv("LP_NUM_THREADS", "2", 1);
  }
  ~TwoRasteriserThreads() {
    if (_set) unsetenv("LP_NUM_THREADS");
  }

 private:
  bool _set;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct FirstFrame {
  double FromLoad = -1, FromStart = -1;
};

// A new engine on a window with its GL device (shaders built), loading the first map and drawing its
// first frame, waited for on the GPU: every mesh and texture of the map is uploaded in that frame.
// FromStart also counts opening the window and making the device.
FirstFrame FirstMapFrame() {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto opened = std::chrono::steady_clock::now();
  std::unique_ptr<Window> screen = Window::Open({"bench", 1280, 720, false, false});
  if (!screen) return {};
  ManualClock clock;
  auto world = std::make_unique<Engine>(clock);
  auto device = std::make_unique<GlDevice>();
  if (!device->Ready()) return {};
  GlDevice* gpu = device.get();
  Renderer& renderer = world->Require<Renderer>();
  renderer.AttachDevice(std::move(device));
  renderer.AddUiSource([](std::vector<const UiDrawList*>& lists) {
    if (UiSystem* ui = UiSystem::Existing()) lists.insert(lists.end(), ui->DrawLists().begin(), ui->DrawLists().end());
  });
  GameScenes::AddAll(*world);
  auto start = std::chrono::steady_clock::now();
  world->LoadSceneNow(GameScenes::Maps().front().BuildIndex);
  clock.Advance(1.0 / 60.0);
  world->RunFrame();
  gpu->Finish();
  FirstFrame times{SecondsSince(start), SecondsSince(opened)};
  world.reset();  // GL objects go before the context
  return times;
}

struct CrashFeel {
  double P95OverBudget = 0;
  float LowestScale = 1;
};

// The crash as a game plays it, each frame's wall time fed to the dynamic resolution.
CrashFeel CrashFrames(const GameScenes::MapEntry& map, int width, int height) {
  CrashScene scene(map, CrashScene::Output::Offscreen, width, height);
  CrashFeel feel;
  if (!scene.Ready()) return feel;
  DynamicResolution& resolution = scene.World().Require<Renderer>().Resolution;
  resolution.SetEnabled(true);
  scene.FeedDynamicResolution();
  if (!scene.LaunchToCrash()) return feel;
  resolution.ResetLowest();
  std::vector<double> frames;
  for (int i = 0; i < kCrashFrames; ++i) {
    scene.Frame();
    frames.push_back(scene.LastFrameSeconds());
  }
  auto p95 = frames.begin() + static_cast<long>(frames.size() * 95 / 100);
  std::nth_element(frames.begin(), p95, frames.end());
  feel.P95OverBudget = *p95 / kBudgetSeconds;
  feel.LowestScale = resolution.LowestScale();
  return feel;
}

// CPU seconds (user and system) per game of `rollcrash --headless --autoplay`, in a data directory
// of its own; negative when the program could not be run.
double HeadlessGameCpu() {
  TempDataDir data("player");
  std::string games = std::to_string(kPlayerGames);
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Its JSON lines are not the summary's.
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
    execl(RC_ROLLCRASH, RC_ROLLCRASH, "--headless", "--autoplay", games.c_str(), "--seed", "1", "--data-dir",
          data.Path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  getrusage(RUSAGE_CHILDREN, &after);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
  return cpu / kPlayerGames;
}

const bool registered = RegisterSummaryProbe("speed", [] {
  std::vector<SummaryLine> lines;
  {
    TwoRasteriserThreads threads;
    double first = 1e300, fromStart = 1e300;
    for (int i = 0; i < kFirstFrameRepeats; ++i) {
      FirstFrame times = FirstMapFrame();
      if (times.FromLoad < 0) continue;
      first = std::min(first, times.FromLoad);
      fromStart = std::min(fromStart, times.FromStart);
    }
    if (first < 1e300) {
      lines.push_back({SummaryLine::Kind::Time, "first_map_frame", first * 1000.0});
      lines.push_back({SummaryLine::Kind::Time, "first_map_frame_from_window", fromStart * 1000.0});
    }
    // A landscape screen, then a phone held upright (its names end in "_upright").
    struct Shape {
      int Width, Height;
      const char* Suffix;
    };
    for (Shape shape : {Shape{1280, 720, ""}, Shape{720, 1280, "_upright"}}) {
      for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
        CrashFeel feel = CrashFrames(map, shape.Width, shape.Height);
        if (feel.P95OverBudget <= 0) continue;
        std::string p95 = std::string("crash_frame_p95_over_budget") + shape.Suffix;
        std::string lowest = std::string("render_scale_min") + shape.Suffix;
        lines.push_back({SummaryLine::Kind::Ratio, PerMap(p95.c_str(), map), feel.P95OverBudget});
        // In percent: count lines print whole numbers.
        lines.push_back({SummaryLine::Kind::Count, PerMap(lowest.c_str(), map), feel.LowestScale * 100.0});
      }
    }
  }
  double cpu = HeadlessGameCpu();
  if (cpu >= 0) lines.push_back({SummaryLine::Kind::Time, "headless_game_cpu", cpu * 1000.0});
  return lines;
});
}  // namespace
