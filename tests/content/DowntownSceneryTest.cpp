// The first map's scenery as the game draws it: the vertex cuts found the blocks they name and
// removed their hidden faces, the blocks are drawn as a few baked batches, and the sky has clouds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GameScenes.h"
#include "content/SceneryBatch.h"
#include "game/Clouds.h"
#include "meshtools/VertexCutInstance.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameTestContext.h"

namespace {
class DowntownSceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Frame();
  }
  GameTestContext ctx;
};

TEST_F(DowntownSceneryTest, CutsFindTheirBlocksAndRemoveOnlyFacesNamed) {
  std::vector<VertexCutInstance*> cuts = ctx.GetEngine().FindComponents<VertexCutInstance>();
  ASSERT_FALSE(cuts.empty());
  std::set<std::string> found;
  for (VertexCutInstance* cut : cuts) {
    // The two lists run in step: index i is the same block before and after the cut, which the
    // triangle comparison below relies on.
    ASSERT_EQ(cut->OriginalConfigs.size(), cut->VertexCutConfigs.size());
    for (size_t i = 0; i < cut->VertexCutConfigs.size(); ++i) {
      const VertexCutRenderConfig& config = cut->VertexCutConfigs[i];
      found.insert(config.Name);
      ASSERT_TRUE(config.Renderer);
      const Transform& at = config.Renderer->GetTransform();
      const Mesh& mesh = *config.MeshObject;
      // Strictly fewer, so a cut that took nothing off its block fails.
      EXPECT_LT(mesh.TriangleCount(), cut->OriginalConfigs[i].MeshObject->TriangleCount()) << config.Name;
      std::vector<uint32_t> t = mesh.AllTriangles();
      for (size_t k = 0; k + 2 < t.size(); k += 3) {
        Vector3 a = mesh.Vertices()[t[k]], b = mesh.Vertices()[t[k + 1]], c = mesh.Vertices()[t[k + 2]];
        // Two edges of the triangle give its normal, turned to world space before it is held
        // against the cut directions. With a at the origin, b at (1, 0, 0) and c at (0, 1, 0) the
        // mesh-space normal is (0, 0, 1); swapping b and c would flip it, so winding matters.
        Vector3 n = at.TransformDirection(Vector3::Cross(b - a, c - a).Normalized());
        for (Vector3 cutAway : cut->NormalsToCut) EXPECT_FALSE(n == cutAway) << config.Name;
      }
    }
  }
  // Names are gathered over all cuts, so each block only has to be found by one of them.
  for (const char* block : {"Ground", "Tower NE", "Tower NW", "Tower SE", "Tower SW", "Road", "Finish"}) {
    EXPECT_TRUE(found.count(block)) << block;
  }
  EXPECT_FALSE(found.count("Wrecking Ball")) << "the ball lies in a box but outside the scenery";
}

TEST_F(DowntownSceneryTest, BlocksAreDrawnByAFewBatchesOfTheCutMeshes) {
  std::vector<SceneryBatch*> batches = ctx.GetEngine().FindComponents<SceneryBatch>();
  ASSERT_EQ(batches.size(), 1u);
  std::vector<MeshRenderer*> drawn = batches.front()->Batches();
  EXPECT_GE(drawn.size(), 1u);
  EXPECT_LE(drawn.size(), 3u);
  int64_t batched = 0;
  for (MeshRenderer* batch : drawn) batched += batch->GetComponent<MeshFilter>()->SharedMesh->TriangleCount();
  int64_t blocks = 0;
  // The cut blocks and the rails beside them.
  SceneObject* scenery = batches.front()->Root.Get();
  ASSERT_TRUE(scenery);
  for (MeshRenderer* block : scenery->GetComponentsInChildren<MeshRenderer>()) {
    // The blocks' own renderers are off so that nothing is drawn twice, but their mesh filters
    // still hold meshes whose triangles can be counted.
    EXPECT_FALSE(block->Enabled()) << block->Name() << " is drawn by its batch";
    blocks += block->GetComponent<MeshFilter>()->SharedMesh->TriangleCount();
  }
  // A block left out or taken in twice would throw the totals apart.
  EXPECT_EQ(batched, blocks) << "the batches hold the blocks' meshes as the cuts left them";
}

TEST_F(DowntownSceneryTest, TheSkyStartsFullOfClouds) {
  std::vector<Clouds*> clouds = ctx.GetEngine().FindComponents<Clouds>();
  ASSERT_EQ(clouds.size(), 1u);
  const Clouds& c = *clouds.front();
  // Worked out from the component's own settings, so retuning speed, span or cooldown moves the
  // expected count with it; the check for more than 3 keeps that count from becoming trivially
  // small.
  int filled = Clouds::FillCount(c.SpeedZ, c.SpawnPosZ, c.DespawnPosZ, c.SpawnCooldown);
  EXPECT_GT(filled, 3);
  EXPECT_GE(static_cast<int>(c.Live().size()), filled);
}
}  // namespace
