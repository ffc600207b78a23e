// Snapshots of renderers and the small mesh, UV and time helpers of the scene tools.
#include <gtest/gtest.h>

#include <ctime>

#include "meshtools/KeloMatPack.h"
#include "meshtools/KeloUtils.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "support/GameTestContext.h"

namespace {
TEST(KeloUtilsTest, NormalizeRepeatUvStepsEachComponentIntoTheBand) {
  struct Case {
    Vector2 in;
    float epsilon;
    Vector2 out;
  };
  // A component already between -epsilon and 1 + epsilon stays as it is: 1.005 and -0.005 are kept
  // at 0.01, while 1.02 steps down to 0.02. With epsilon 0, 7 stops at 1, because 1 itself is in
  // the band, and -3.25 rises four steps to 0.75. At 1e9 neighbouring floats are 64 apart, so
  // taking 1 away would change nothing and a plain loop of such steps would never end.
  const Case cases[] = {
      {{2.5f, -0.5f}, 0.01f, {0.5f, 0.5f}},
      {{1.005f, -0.005f}, 0.01f, {1.005f, -0.005f}},
      {{-3.25f, 7.0f}, 0.0f, {0.75f, 1.0f}},
      {{1.02f, -1.0f}, 0.01f, {0.02f, 0.0f}},
      {{1e9f, -1e9f}, 0.01f, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Vector2 got = KeloUtils::NormalizeRepeatUV(c.in, c.epsilon);
    EXPECT_NEAR(got.x, c.out.x, 1e-4f) << c.in.x;
    EXPECT_NEAR(got.y, c.out.y, 1e-4f) << c.in.y;
  }
}

TEST(KeloUtilsTest, IsInArrayUsesTheTypesEquality) {
  EXPECT_FALSE(KeloUtils::IsInArray(1, std::vector<int>{}));
  EXPECT_TRUE(KeloUtils::IsInArray(3, std::vector<int>{1, 3}));
  EXPECT_TRUE(KeloUtils::IsInArray(Vector3(0, 1e-6f, 0), std::vector<Vector3>{{0, 0, 0}})) << "vectors allow a tolerance";
}

TEST(KeloUtilsTest, CloneMeshKeepsEveryChannelAndSubMesh) {
  Mesh source("Source");
  source.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  for (int channel = 0; channel < Mesh::UvChannelCount; ++channel) {
    // The channel number is stored as u, so a clone that mixes up two channels or repeats one
    // fails the comparison.
    float c = static_cast<float>(channel);
    source.SetUv(channel, {{c, 0}, {c, 1}, {c, 2}, {c, 3}});
  }
  source.SetNormals(std::vector<Vector3>(4, {0, 0, -1}));
  source.SetColors({Color::White(), Color::Black(), Color::White(), Color::Black()});
  source.SetTangents(std::vector<Vector4>(4, {1, 0, 0, -1}));
  // Three sub-meshes with a line list in the middle: topology has to be copied for each sub-mesh,
  // not once for the mesh.
  source.SetTriangles({0, 2, 1}, 0);
  source.SetIndices({0, 1, 1, 3}, MeshTopology::Lines, 1);
  source.SetTriangles({1, 2, 3}, 2);

  MeshPtr clone = KeloUtils::CloneMesh(source);
  EXPECT_NE(clone->Id(), source.Id());
  EXPECT_EQ(clone->Vertices(), source.Vertices());
  for (int channel = 0; channel < Mesh::UvChannelCount; ++channel) EXPECT_EQ(clone->Uv(channel), source.Uv(channel));
  EXPECT_EQ(clone->Normals(), source.Normals());
  EXPECT_EQ(clone->Tangents(), source.Tangents());
  ASSERT_EQ(clone->Colors().size(), 4u);
  EXPECT_EQ(clone->Colors()[1].r, 0.0f);
  ASSERT_EQ(clone->SubMeshCount(), 3);
  for (int sub = 0; sub < 3; ++sub) {
    EXPECT_EQ(clone->GetSubMesh(sub).Indices, source.GetSubMesh(sub).Indices);
    EXPECT_EQ(clone->GetSubMesh(sub).Topology, source.GetSubMesh(sub).Topology);
  }
  EXPECT_EQ(clone->GetBounds().Max(), Vector3(1, 1, 0));
}

TEST(KeloUtilsTest, TimestampIsWholeUnixSeconds) {
  // The stamp is taken between two readings of the clock, so the check holds even when the second
  // turns during the test.
  int64_t before = static_cast<int64_t>(std::time(nullptr));
  int32_t stamp = KeloUtils::GetUnixTimestamp();
  int64_t after = static_cast<int64_t>(std::time(nullptr));
  EXPECT_GE(stamp, static_cast<int32_t>(before));
  // std::time reads the kernel's coarse clock, which may lag a tick behind: at a second's turn the
  // stamp can already be one ahead of it.
  EXPECT_LE(stamp, static_cast<int32_t>(after) + 1);
  EXPECT_GT(stamp, 1700000000) << "counted from 1970, not from start-up";
  EXPECT_NEAR(KeloUtils::GetTimestamp(), stamp, 1);
}

TEST(KeloMatPackTest, SnapshotRestoresMaterialsAndMeshesAndSkipsDestroyedRenderers) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  auto red = std::make_shared<Material>("Red"), blue = std::make_shared<Material>("Blue");
  SceneObject* root = engine.CreateObject("Root");
  MeshRenderer* own = AddMeshRenderer(*root, Primitives::Box(), red);
  SceneObject* child = engine.CreateObject("Child", &root->GetTransform());
  MeshRenderer* below = AddMeshRenderer(*child, Primitives::Box(), red);
  SceneObject* other = engine.CreateObject("Other Root");
  MeshRenderer* doomed = AddMeshRenderer(*other, Primitives::Box(), red);
  // Taken before the swap, so the last check asks for the very same mesh object and not just for
  // some box.
  MeshPtr ownMesh = root->GetComponent<MeshFilter>()->SharedMesh;

  // Entries follow the roots in the order given, each parent before its child: Root, Child, Other
  // Root.
  KeloMatPackInfos snapshot = KeloMatPackInfos::GenerateInfos({root, other});
  ASSERT_EQ(snapshot.originalConfigs.size(), 3u);
  EXPECT_EQ(snapshot.originalConfigs[0].name, "Root") << "the root itself comes first";
  EXPECT_EQ(snapshot.originalConfigs[1].name, "Child");
  EXPECT_EQ(snapshot.originalConfigs[2].meshRenderer.Get(), doomed);

  // Every renderer gets another material and mesh, so a restore that skips one of the two shows
  // up.
  for (MeshRenderer* renderer : {own, below, doomed}) {
    renderer->SharedMaterials = {blue};
    renderer->GetComponent<MeshFilter>()->SharedMesh = Primitives::Sphere();
  }
  // Destruction waits for the end of the frame, hence the Frame call. After it the snapshot's
  // third handle reads null, which RestoreInfos has to pass over, and the raw pointer doomed must
  // no longer be used.
  engine.Destroy(other);
  ctx.Frame();
  KeloMatPackInfos::RestoreInfos(snapshot);
  EXPECT_EQ(own->SharedMaterial(), red);
  EXPECT_EQ(below->SharedMaterial(), red);
  EXPECT_EQ(root->GetComponent<MeshFilter>()->SharedMesh, ownMesh);
}
}  // namespace
