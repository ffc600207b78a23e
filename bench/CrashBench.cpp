// The crash frame, physics side: a whole engine frame of each map's crash with about 150
// knocked-out vehicles piled in the junction, against bare Bullet stepping the same bodies (the
// same statics, shapes, masses, velocities) with the same layer pair filter, side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "CrashScene.h"
#include "Summary.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "reference/BulletReference.h"


namespace {
constexpr int kPile = 140;  // with those the ball knocks out on its way in: about 150
constexpr uint32_t kPileSeed = 11;
constexpr int kSettleFrames = 100;

// The same bodies as bare Bullet sees them: every static box (trigger volumes too) and every moving
// body of the scene as it is now, and the layer table as it stands (contacts of the crash on).
ReferenceScene Mirror(Engine& world) {
  ReferenceScene scene;
  scene.Gravity = Physics::Gravity();
  for (int a = 0; a < 32; ++a) {
    scene.Collides[a] = 0;
    for (int b = 0; b < 32; ++b) scene.Collides[a] |= PhysicsLayers::GetIgnoreLayerCollision(a, b) ? 0u : (1u << b);
  }
  // Static boxes, trigger volumes among them (their overlaps are found, never solved, as ours).
  for (BoxCollider* box : world.FindComponents<BoxCollider>()) {
    if (box->AttachedRigidbody()) continue;
    const Transform& t = box->GetTransform();
    scene.Statics.push_back({{t.TransformPoint(box->Center()), Vector3::Scale(box->Size(), t.LossyScale()) * 0.5f},
                             t.Rotation(), box->GetSceneObject().Layer(), box->IsTrigger()});
  }
  for (Rigidbody* body : world.FindComponents<Rigidbody>()) {
    if (body->IsKinematic()) continue;
    const Transform& root = body->GetTransform();
    ReferenceBody mirrored;
    mirrored.Position = root.Position();
    mirrored.Rotation = root.Rotation();
    mirrored.Mass = body->Mass();
    mirrored.Velocity = body->Velocity();
    mirrored.AngularVelocity = body->AngularVelocity();
    mirrored.Layer = body->GetSceneObject().Layer();
    if (auto* sphere = body->GetComponent<SphereCollider>()) mirrored.SphereRadius = sphere->Radius();
    for (BoxCollider* box : body->GetSceneObject().GetComponentsInChildren<BoxCollider>()) {
      if (box->IsTrigger()) continue;
      const Transform& at = box->GetTransform();
      mirrored.Boxes.push_back({root.InverseTransformPoint(at.TransformPoint(box->Center())), box->Size() * 0.5f});
    }
    if (mirrored.SphereRadius > 0 || !mirrored.Boxes.empty()) scene.Bodies.push_back(mirrored);
    // Our drag divides by (1 + drag x step) each step: about exp(-drag) a second, which is
    // Bullet's damping of 1 - exp(-drag).
    scene.AngularDamping = std::max(scene.AngularDamping, 1 - std::exp(-body->AngularDrag()));
  }
  return scene;
}

template <class Body>
double Seconds(int count, Body&& body) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct PileResult {
  double Ratio = 0;
  int KnockedOut = 0;
};

// Alternating slices of ten frames over the same stretch of the pile in both worlds.
PileResult CrashFrameOverBare(const GameScenes::MapEntry& map) {
  CrashScene scene(map, CrashScene::Output::Headless);
  if (!scene.LaunchToCrash()) return {};
  scene.DropPile(kPile, kPileSeed, kSettleFrames);
  PileResult result;
  result.KnockedOut = scene.KnockedOut();
  BulletReferenceWorld bare(Mirror(scene.World()));
  double ours = 0, reference = 0;
  for (int round = 0; round < 20; ++round) {
    if (round % 2) {
      ours += Seconds(10, [&] { scene.Frame(); });
      reference += Seconds(10, [&] { bare.Step(CrashScene::FrameStep); });
    } else {
      reference += Seconds(10, [&] { bare.Step(CrashScene::FrameStep); });
      ours += Seconds(10, [&] { scene.Frame(); });
    }
  }
  result.Ratio = ours / reference;
  return result;
}

void BM_CrashPileFrame(benchmark::State& state) {
  CrashScene scene(GameScenes::Maps().front(), CrashScene::Output::Headless);
  if (!scene.LaunchToCrash()) {
    state.SkipWithError("the game never reached its crash");
    return;
  }
  scene.DropPile(kPile, kPileSeed, kSettleFrames);
  for (auto _ : state) scene.Frame();
  state.counters["knocked_out"] = scene.KnockedOut();
}
BENCHMARK(BM_CrashPileFrame)->Unit(benchmark::kMillisecond);

void BM_CrashPileBareBullet(benchmark::State& state) {
  CrashScene scene(GameScenes::Maps().front(), CrashScene::Output::Headless);
  if (!scene.LaunchToCrash()) {
    state.SkipWithError("the game never reached its crash");
    return;
  }
  scene.DropPile(kPile, kPileSeed, kSettleFrames);
  BulletReferenceWorld bare(Mirror(scene.World()));
  for (auto _ : state) bare.Step(CrashScene::FrameStep);
  state.counters["touching_pairs"] = bare.TouchingPairs();
}
BENCHMARK(BM_CrashPileBareBullet)->Unit(benchmark::kMillisecond);

// Per map, and the worst map under the plain name.
const bool registered = RegisterSummaryProbe("traffic", [] {
  std::vector<SummaryLine> lines;
  double worst = 0;
  for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
    PileResult pile = CrashFrameOverBare(map);
    worst = std::max(worst, pile.Ratio);
    lines.push_back({SummaryLine::Kind::Ratio, PerMap("frame_crash_pile", map), pile.Ratio});
    lines.push_back({SummaryLine::Kind::Count, PerMap("knocked_out_crash_pile", map), static_cast<double>(pile.KnockedOut)});
  }
  lines.insert(lines.begin(), {SummaryLine::Kind::Ratio, "frame_crash_pile", worst});
  return lines;
});
}  // namespace
