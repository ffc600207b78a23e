// The render budget of the game's own frames, for every map: the launch view as the scene opens and
// the crash view with its pile of knocked-out vehicles (seeded: the same frame every run), drawn
// offscreen at 1280x720 and waited for. Draw calls count the world, the shadow map and the UI.
// The crash view is also drawn without its vehicles, to show the pile's share of the frame.
// The vertex cut's share: triangles drawn at the crash view with the cut meshes over the whole ones.
#include <algorithm>
#include <string>
#include <vector>

#include "CrashScene.h"
#include "Summary.h"
#include "content/SceneryBatch.h"
#include "meshtools/VertexCutInstance.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "traffic/Vehicle.h"

namespace {
constexpr int kPile = 110;  // with those the ball knocks out: about 120
constexpr uint32_t kPileSeed = 11;
constexpr int kSettleFrames = 100;
constexpr int kRepeats = 15;

struct FrameCost {
  double Milliseconds = 0;
  int DrawCalls = 0;
  int64_t Triangles = 0;
};

FrameCost Measure(CrashScene& scene) {
  FrameCost cost;
  cost.Milliseconds = BestSeconds(kRepeats, [&] { scene.Redraw(); }) * 1000.0;
  const RenderStats& stats = scene.World().Require<Renderer>().Stats();
  cost.DrawCalls = stats.DrawCalls + stats.ShadowDrawCalls + stats.UiDrawCalls;
  cost.Triangles = stats.Triangles;
  return cost;
}

// Triangles the camera draws now, with the meshes the cuts put in or with the whole ones; and
// the same for the scenery alone (its batches switched off for a moment).
struct CutShare {
  double Frame = 1, Scenery = 1;
};

CutShare TrianglesAfterCut(Engine& world) {
  Renderer& renderer = world.Require<Renderer>();
  std::vector<VertexCutInstance*> cuts = world.FindComponents<VertexCutInstance>();
  std::vector<SceneryBatch*> batches = world.FindComponents<SceneryBatch>();
  auto triangles = [&] { return static_cast<double>(renderer.PlanFrame().Stats.Triangles); };
  auto swap = [&](bool cut) {
    if (cut) {
      for (VertexCutInstance* instance : cuts) instance->ApplyCut();
    } else {
      for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) (*it)->ApplyOriginal();
    }
    for (SceneryBatch* batch : batches) batch->Rebuild();
  };
  double cut = triangles();
  swap(false);
  double whole = triangles();
  std::vector<MeshRenderer*> scenery;
  for (SceneryBatch* batch : batches) {
    for (MeshRenderer* drawn : batch->Batches()) scenery.push_back(drawn);
  }
  for (MeshRenderer* r : scenery) r->SetEnabled(false);
  double rest = triangles();
  for (MeshRenderer* r : scenery) r->SetEnabled(true);
  swap(true);
  CutShare share;
  if (whole > 0) share.Frame = cut / whole;
  if (whole > rest) share.Scenery = (cut - rest) / (whole - rest);
  return share;
}

// The crash view with every vehicle's renderers switched off for a moment: what the view costs
// without its pile, so the pile's own share of the crash frame can be read off.
double WithoutVehicles(CrashScene& scene) {
  std::vector<MeshRenderer*> drawn;
  for (Vehicle* vehicle : scene.World().FindComponents<Vehicle>()) {
    for (MeshRenderer* r : vehicle->GetSceneObject().GetComponentsInChildren<MeshRenderer>()) {
      if (r->Enabled()) drawn.push_back(r);
    }
  }
  for (MeshRenderer* r : drawn) r->SetEnabled(false);
  double milliseconds = Measure(scene).Milliseconds;
  for (MeshRenderer* r : drawn) r->SetEnabled(true);
  return milliseconds;
}

const bool registered = RegisterSummaryProbe("render", [] {
  std::vector<SummaryLine> lines;
  for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
    CrashScene scene(map, CrashScene::Output::Offscreen);
    if (!scene.Ready()) continue;
    FrameCost launch = Measure(scene);
    if (!scene.LaunchToCrash()) continue;
    scene.DropPile(kPile, kPileSeed, kSettleFrames);
    FrameCost crash = Measure(scene);
    double bare = WithoutVehicles(scene);
    CutShare cut = TrianglesAfterCut(scene.World());
    lines.push_back({SummaryLine::Kind::Time, PerMap("render_launch_frame", map), launch.Milliseconds});
    lines.push_back({SummaryLine::Kind::Time, PerMap("render_crash_frame", map), crash.Milliseconds});
    lines.push_back({SummaryLine::Kind::Ratio, PerMap("crash_over_launch_frame", map), crash.Milliseconds / launch.Milliseconds});
    lines.push_back({SummaryLine::Kind::Time, PerMap("render_crash_frame_without_vehicles", map), bare});
    lines.push_back({SummaryLine::Kind::Count, PerMap("draw_calls_launch", map), static_cast<double>(launch.DrawCalls)});
    lines.push_back({SummaryLine::Kind::Count, PerMap("draw_calls_crash", map), static_cast<double>(crash.DrawCalls)});
    lines.push_back({SummaryLine::Kind::Count, PerMap("triangles_crash", map), static_cast<double>(crash.Triangles)});
    lines.push_back({SummaryLine::Kind::Count, PerMap("knocked_out_crash", map), static_cast<double>(scene.KnockedOut())});
    lines.push_back({SummaryLine::Kind::Ratio, PerMap("triangles_after_cut", map), cut.Scenery});
    lines.push_back({SummaryLine::Kind::Ratio, PerMap("triangles_after_cut_frame", map), cut.Frame});
  }
  return lines;
});
}  // namespace
