/*
 * Fills a small scene, asks the renderer for a frame plan without drawing it, and checks the
 * plan's batches, instance matrices and counters. Each test starts from the fixture's camera and
 * light, adds objects that share mesh and material pointers, sets any switches, and only then
 * plans, since a plan reflects the scene at that moment. A batch points to its matrices through
 * FirstInstance, an index into the plan's common Instances array. Visible and shadow batches are
 * listed apart, so one object can count in either, both or neither.
 */
#include <gtest/gtest.h>

#include "support/GameTestContext.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

namespace {
// The test framework builds a new fixture for each test, so objects, the batching switch and the
// resolution scale don't carry over from one test to the next.
class BatchingTest : public ::testing::Test {
 protected:
  // The camera gets a position but no rotation, so it looks along +z from z = -30 and objects near
  // the origin are in view. The culling and sorting tests rely on this placement.
  void SetUp() override {
    SceneObject* cameraObject = engine().CreateObject("Camera");
    cameraObject->AddComponent<Camera>();
    cameraObject->GetTransform().SetPosition({0, 10, -30});
    SceneObject* sun = engine().CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->GetTransform().SetEulerAngles({50, 30, 0});
  }
  Engine& engine() { return context.GetEngine(); }
  Renderer& renderer() { return engine().Require<Renderer>(); }
  // Every call makes a separate object, yet the mesh and material are passed on as shared
  // pointers. Passing the same two pointers again is what lets objects fall into one batch.
  SceneObject* Add(const MeshPtr& mesh, const MaterialPtr& material, Vector3 at = Vector3::Zero()) {
    SceneObject* object = engine().CreateObject("Shape");
    object->GetTransform().SetPosition(at);
    AddMeshRenderer(*object, mesh, material);
    return object;
  }

  GameTestContext context;
  MeshPtr box = Primitives::Box();
  MaterialPtr red = std::make_shared<Material>("Red", Color(1, 0, 0));
};
}  // namespace

TEST_F(BatchingTest, TwoHundredIdenticalMeshesDrawInOneInstancedCall) {
  // Integer division lays out a grid of 20 columns and 10 rows: i = 5 lands at (5, 0, 0) and i =
  // 199 at (19, 0, 9). The whole grid has to stay in view for the count of 200 to hold.
  for (int i = 0; i < 200; ++i) Add(box, red, {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
  FramePlan plan = renderer().PlanFrame();
  ASSERT_TRUE(plan.HasCamera);
  EXPECT_EQ(plan.Stats.DrawCalls, 1);
  EXPECT_EQ(plan.Stats.Batches, 1);
  EXPECT_EQ(plan.Stats.Renderers, 200);
  EXPECT_EQ(plan.Stats.Triangles, 200 * 12);
  ASSERT_EQ(plan.Opaque.size(), 1u);
  EXPECT_TRUE(plan.Opaque[0].Instanced);
  EXPECT_EQ(plan.Opaque[0].InstanceCount, 200u);
  // The instances keep the scene order and their own placement.
  glm::mat4 fifth = plan.Instances[plan.Opaque[0].FirstInstance + 5];
  // glm matrices are indexed by column, so [3] is the translation. The sixth box was placed at x =
  // 5.
  EXPECT_FLOAT_EQ(fifth[3].x, 5);
  EXPECT_EQ(plan.Stats.ShadowDrawCalls, 1);
  EXPECT_EQ(plan.Stats.ShadowTriangles, 200 * 12) << "every instance counts";
}

TEST_F(BatchingTest, WithBatchingOffEachRendererIsOneCall) {
  for (int i = 0; i < 200; ++i) Add(box, red, {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
  renderer().SetBatching(false);
  FramePlan plan = renderer().PlanFrame();
  EXPECT_EQ(plan.Stats.DrawCalls, 200);
  // Batches counts instanced draws only, so 200 single draws leave it at zero.
  EXPECT_EQ(plan.Stats.Batches, 0);
  EXPECT_EQ(plan.Stats.Triangles, 200 * 12);
  EXPECT_EQ(plan.Stats.ShadowDrawCalls, 200);
  for (const DrawBatch& batch : plan.Opaque) {
    EXPECT_FALSE(batch.Instanced);
    EXPECT_EQ(batch.InstanceCount, 1u);
  }
}

TEST_F(BatchingTest, GroupsByMeshAndMaterial) {
  MeshPtr sphere = Primitives::Sphere();
  auto blue = std::make_shared<Material>("Blue", Color(0, 0, 1));
  // A copy of a material is a different material, even with the same values.
  auto redCopy = std::make_shared<Material>(*red);
  // The two box+red objects are deliberately not neighbours, nor are the two spheres: grouping has
  // to find equal pairs across the whole scene, not just merge runs.
  Add(box, red);
  Add(sphere, red);
  Add(box, blue);
  Add(box, red);
  Add(sphere, red);
  Add(box, redCopy);
  FramePlan plan = renderer().PlanFrame();
  ASSERT_EQ(plan.Opaque.size(), 4u);
  // First appearance order: box+red (2), sphere+red (2), box+blue (1), box+redCopy (1).
  EXPECT_EQ(plan.Opaque[0].InstanceCount, 2u);
  EXPECT_EQ(plan.Opaque[1].InstanceCount, 2u);
  EXPECT_EQ(plan.Opaque[1].MeshData, sphere.get());
  EXPECT_EQ(plan.Opaque[2].MaterialData, blue.get());
  EXPECT_EQ(plan.Opaque[3].MaterialData, redCopy.get());
  // Four draws but two batches, because the groups with a single instance don't count.
  EXPECT_EQ(plan.Stats.Batches, 2);
  // Four boxes over three materials, at 12 triangles each, plus the two spheres.
  EXPECT_EQ(plan.Stats.Triangles, 4 * 12 + 2 * sphere->TriangleCount());
  // Depth needs no material: the shadow pass groups by mesh alone.
  EXPECT_EQ(plan.ShadowCasters.size(), 2u);
}

TEST_F(BatchingTest, SubMeshesDrawWithTheirOwnMaterials) {
  // Works on a copy, because changing the triangles of box itself would alter the fixture's shared
  // mesh.
  auto mesh = std::make_shared<Mesh>(*box);
  std::vector<uint32_t> all = mesh->GetTriangles(0);
  // The indices were copied out beforehand because this call replaces submesh 0. Its first 6
  // indices make 2 triangles and the other 30 make 10 in submesh 1, which together give the 12
  // expected below.
  mesh->SetTriangles(std::vector<uint32_t>(all.begin(), all.begin() + 6), 0);
  mesh->SetTriangles(std::vector<uint32_t>(all.begin() + 6, all.end()), 1);
  auto blue = std::make_shared<Material>("Blue", Color(0, 0, 1));
  SceneObject* object = Add(mesh, red);
  // Materials pair with submeshes by position: red is already in slot 0, so the pushed blue serves
  // submesh 1.
  object->GetComponent<MeshRenderer>()->SharedMaterials.push_back(blue);
  FramePlan plan = renderer().PlanFrame();
  ASSERT_EQ(plan.Opaque.size(), 2u);
  EXPECT_EQ(plan.Opaque[0].MaterialData, red.get());
  EXPECT_EQ(plan.Opaque[1].MaterialData, blue.get());
  EXPECT_EQ(plan.Stats.Triangles, 12);
}

TEST_F(BatchingTest, SkipsDisabledInactiveAndMeshlessRenderers) {
  Add(box, red);
  Add(box, red)->GetComponent<MeshRenderer>()->SetEnabled(false);
  Add(box, red)->SetActive(false);
  engine().CreateObject("No mesh")->AddComponent<MeshRenderer>(red);
  // Emptied by a cut that removed every face (indices left behind must not be drawn).
  auto empty = std::make_shared<Mesh>("Empty");
  // Three indices but no vertices: a check on the index count alone would let this mesh through.
  empty->SetTriangles({0, 1, 2});
  AddMeshRenderer(*engine().CreateObject("Empty mesh"), empty, red);
  FramePlan plan = renderer().PlanFrame();
  EXPECT_EQ(plan.Stats.Renderers, 1);
  EXPECT_EQ(plan.Stats.DrawCalls, 1);
}

TEST_F(BatchingTest, TransparentMeshesAreSortedBackToFrontAndNeverInstanced) {
  auto glass = std::make_shared<Material>("Glass", Color(1, 1, 1, 0.5f));
  glass->Transparent = true;
  // Added at z = 0, 40, 20, so neither the order of adding nor its reverse is the right answer.
  // From the camera at z = -30 the distances are 30, 70 and 50, which gives 40, 20, 0.
  Add(box, glass, {0, 0, 0});
  Add(box, glass, {0, 0, 40});
  Add(box, glass, {0, 0, 20});
  FramePlan plan = renderer().PlanFrame();
  ASSERT_EQ(plan.Transparent.size(), 3u);
  // Starts above any z used here so that the first batch passes the comparison.
  float previous = 1e9f;
  for (const DrawBatch& batch : plan.Transparent) {
    EXPECT_FALSE(batch.Instanced);
    float z = plan.Instances[batch.FirstInstance][3].z;
    EXPECT_LT(z, previous);
    previous = z;
  }
  EXPECT_EQ(plan.Stats.DrawCalls, 3);
  // Transparent meshes cast no shadows.
  EXPECT_TRUE(plan.ShadowCasters.empty());
}

TEST_F(BatchingTest, NothingIsPlannedWithoutACamera) {
  Add(box, red);
  engine().FindComponents<Camera>().front()->SetEnabled(false);
  FramePlan plan = renderer().PlanFrame();
  EXPECT_FALSE(plan.HasCamera);
  EXPECT_EQ(plan.Stats.DrawCalls, 0);
}

TEST_F(BatchingTest, HeadlessFramesDrawNothingAndKeepStatisticsAtZero) {
  Add(box, red);
  UiDrawList list;
  renderer().SubmitUi(list);
  context.Frames(3);
  EXPECT_FALSE(renderer().HasDevice());
  EXPECT_EQ(renderer().Stats().DrawCalls, 0);
}

TEST_F(BatchingTest, ChildrenDrawAtTheirWorldPlacement) {
  SceneObject* parent = engine().CreateObject("Parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  SceneObject* child = engine().CreateObject("Child", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({1, 0, 0});
  AddMeshRenderer(*child, box, red);
  FramePlan plan = renderer().PlanFrame();
  ASSERT_EQ(plan.Opaque.size(), 1u);
  glm::mat4 m = plan.Instances[plan.Opaque[0].FirstInstance];
  // The parent's scale applies to the child's offset before the parent's position is added: 10 + 2
  // * 1 = 12.
  EXPECT_FLOAT_EQ(m[3].x, 12);
  EXPECT_FLOAT_EQ(m[0].x, 2);
  Bounds bounds = child->GetComponent<MeshRenderer>()->WorldBounds();
  EXPECT_EQ(bounds.Center, Vector3(12, 0, 0));
  // The box is 1 unit wide, and the parent's scale of 2 reaches the bounds as well.
  EXPECT_EQ(bounds.Size(), Vector3(2, 2, 2));
}

TEST_F(BatchingTest, PreviewStagesDrawOnlyInTheirPreview) {
  Add(box, red, {0, 0, 0});
  SceneObject* stage = engine().CreateObject("Stage");
  stage->GetTransform().SetPosition({100, 0, 0});
  SceneObject* skin = engine().CreateObject("Skin", &stage->GetTransform());
  AddMeshRenderer(*skin, Primitives::Sphere(), red);

  // Only the stage's transform is passed, yet the skin is left out too: the exclusion covers
  // everything below it.
  FramePlan main = renderer().PlanFrame(nullptr, {&stage->GetTransform()});
  EXPECT_EQ(main.Stats.Renderers, 1) << "the stage's objects are left out of the main view";

  ViewPoint view{{100, 0, -4}, Quaternion::Identity(), 30, 1, 0.05f, 100};
  FramePlan preview = renderer().PlanPreview(stage->GetTransform(), view);
  EXPECT_EQ(preview.Stats.Renderers, 1);
  ASSERT_EQ(preview.Opaque.size(), 1u);
  EXPECT_EQ(preview.Opaque[0].MeshData, skin->GetComponent<MeshFilter>()->SharedMesh.get());
  // Drawn over the UI: no colour clear, no sky, no fog, no shadow pass.
  EXPECT_FALSE(preview.ClearColor);
  EXPECT_FALSE(preview.ClearWithSky);
  EXPECT_FALSE(preview.Fog);
  EXPECT_TRUE(preview.ShadowCasters.empty());
}

TEST_F(BatchingTest, AShadowStandInIsDrawnIntoTheShadowMapInPlaceOfTheMesh) {
  MeshPtr sphere = Primitives::Sphere();
  for (int i = 0; i < 3; ++i) {
    Add(sphere, red, {static_cast<float>(i) * 3, 0, 0})->GetComponent<MeshRenderer>()->ShadowCaster = box;
  }
  // A stand-in with no vertices would draw nothing: the mesh casts instead.
  Add(sphere, red, {0, 0, 6})->GetComponent<MeshRenderer>()->ShadowCaster = std::make_shared<Mesh>("Empty");
  FramePlan plan = renderer().PlanFrame();
  ASSERT_EQ(plan.Opaque.size(), 1u);
  EXPECT_EQ(plan.Opaque[0].MeshData, sphere.get());
  EXPECT_EQ(plan.Opaque[0].InstanceCount, 4u);
  // Shadow groups form by the mesh that casts, not the one seen: four spheres share one visible
  // batch but split into three box casters and one sphere.
  ASSERT_EQ(plan.ShadowCasters.size(), 2u);
  EXPECT_EQ(plan.ShadowCasters[0].MeshData, box.get());
  EXPECT_EQ(plan.ShadowCasters[0].InstanceCount, 3u);
  EXPECT_EQ(plan.ShadowCasters[1].MeshData, sphere.get());
  EXPECT_EQ(plan.ShadowCasters[1].InstanceCount, 1u);
}

TEST_F(BatchingTest, ObjectsOutOfViewAreCulledButStillCastShadowsIntoTheShadowMap) {
  // The camera stands at (0, 10, -30) looking along +z; the shadow map covers 60 units around
  // (0, 10, 0), seen along the light.
  Add(box, red, {0, 0, 0});
  Add(box, red, {0, 10, -32});   // just behind the camera: its shadow may fall into view
  Add(box, red, {500, 0, 0});    // far off to the side: beside the shadow map
  Add(box, red, {0, 0, 5000});   // past the far plane, and beside the shadow map
  // The box is half a unit deep on each side of its centre, so it spans z = -30.3 to -29.3 and
  // straddles the camera's own position.
  Add(box, red, {0, 10, -29.8f});  // its bounds reach the near plane: kept
  FramePlan plan = renderer().PlanFrame();
  EXPECT_EQ(plan.Stats.Renderers, 2);
  EXPECT_EQ(plan.Stats.Culled, 3);
  ASSERT_EQ(plan.Opaque.size(), 1u);
  EXPECT_EQ(plan.Opaque[0].InstanceCount, 2u);
  ASSERT_EQ(plan.ShadowCasters.size(), 1u);
  // The two visible boxes plus the one behind the camera. Culled counts that one as well, since it
  // concerns the camera's view only.
  EXPECT_EQ(plan.ShadowCasters[0].InstanceCount, 3u);
}

TEST_F(BatchingTest, ShadowsAreLookedUpWithOneTapOnlyWhereTheirTexelsAreAboutAPixel) {
  Add(box, red);
  // The screen size is static state that outlives the fixture, so it is kept here and put back
  // after the loop.
  Device::ScreenSize screen = Device::Screen();
  Device::SetScreen({1280, 720});
  // 60 units of shadow map over 1024 texels; the camera's 60 degree view over 720 rows: a texel
  // is 1.5 pixels where the centre ray meets the ground 24.4 units away.
  struct Case {
    const char* view;
    Vector3 position, euler;
    // A texel is 60 / 1024 = 0.059 units. In the first case the ground is 40 / sin 60 = 46 units
    // away, where a pixel covers 0.074, so a texel is about 0.8 pixels: sharp. In the second it is
    // 14 units away, a pixel covers 0.023 and a texel spans about 2.6 pixels: not sharp.
    bool sharp;
  } cases[] = {
      {"high above the crossroads, looking down", {0, 40, -20}, {60, 0, 0}, true},
      {"low behind the ball, the ground 14 units ahead", {0, 10, -30}, {45, 0, 0}, false},
      {"level: the centre ray never meets the ground", {0, 2, -30}, {0, 0, 0}, false},
      {"looking up", {0, 2, -30}, {-20, 0, 0}, false},
      {"the ground it looks at lies beyond the shadow map", {0, 100, -30}, {30, 0, 0}, false},
  };
  Transform& camera = Camera::Main()->GetTransform();
  for (const Case& c : cases) {
    camera.SetPosition(c.position);
    camera.SetEulerAngles(c.euler);
    FramePlan plan = renderer().PlanFrame();
    // Checked first because a plan without shadows could report no sharp ones for the wrong
    // reason.
    ASSERT_TRUE(plan.Shadows) << c.view;
    EXPECT_EQ(plan.SharpShadows, c.sharp) << c.view;
  }
  Device::SetScreen(screen);
}

// Below full scale the shadow map shrinks with the view, in whole steps, within its bounds; the
// plan carries the size the device draws at.
TEST_F(BatchingTest, TheShadowMapShrinksWithTheViewScale) {
  struct Case {
    int Full;
    float Scale;
    int Expected;
  };
  // 1024 * 0.55 is 563, which lands on the step at 576, and 1024 * 0.1 is 102, which is held at
  // 256. That lower bound never enlarges a map: a full size of 200 stays 200, and 0 stays 0.
  for (Case c : {Case{1024, 1.0f, 1024}, Case{1024, 0.5f, 512}, Case{1024, 0.55f, 576}, Case{1024, 0.1f, 256},
                 Case{200, 0.5f, 200}, Case{0, 0.5f, 0}}) {
    EXPECT_EQ(Renderer::ShadowMapSizeFor(c.Full, c.Scale), c.Expected) << c.Full << " at " << c.Scale;
  }
  Add(box, red);
  renderer().Resolution.Fix(0.5f);
  EXPECT_EQ(renderer().PlanFrame().ShadowMapSize, Renderer::ShadowMapSizeFor(renderer().Settings.ShadowMapSize, 0.5f));
  // Zero lifts the fixed scale rather than shrinking the view to nothing, so the next plan is back
  // at the full map size.
  renderer().Resolution.Fix(0);
  EXPECT_EQ(renderer().PlanFrame().ShadowMapSize, renderer().Settings.ShadowMapSize);
}
