// Every map's vertex cuts as its data gives them: a box that finds no block, or a block found that
// loses no face, is a fault in the map file (a moved block, a typed normal) that no picture shows.
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "meshtools/VertexCut.h"
#include "meshtools/VertexCutInstance.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/GameTestContext.h"

namespace {
std::vector<VertexCutRenderConfig> FoundBy(const VertexCutInstance& cut, const VertexCutBox& box) {
  return cut.FindByBounds ? VertexCut::RetrieveConfigsByBounds(cut.RootObjects, {box})
                          : VertexCut::RetrieveConfigs(cut.RootObjects, {box});
}

TEST(MapSceneryCutTest, EveryBoxFindsABlockAndEveryBlockFoundLosesFaces) {
  GameTestContext ctx;
  GameScenes::AddAll(ctx.GetEngine());
  for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
    SCOPED_TRACE(map.Name);
    ctx.GetEngine().LoadSceneNow(map.BuildIndex);
    ctx.Frame();
    std::vector<VertexCutInstance*> cuts = ctx.GetEngine().FindComponents<VertexCutInstance>();
    ASSERT_FALSE(cuts.empty());
    // Back to the whole meshes, then each cut in turn, as the scene baked them: a box sees the
    // blocks as the cuts before it left them.
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) (*it)->ApplyOriginal();
    for (VertexCutInstance* cut : cuts) {
      const std::string& entry = cut->GetSceneObject().Name;
      for (size_t b = 0; b < cut->Boxes.size(); ++b) {
        EXPECT_FALSE(FoundBy(*cut, cut->Boxes[b]).empty()) << entry << ", box " << b;
      }
      cut->ApplyCut();
      ASSERT_EQ(cut->OriginalConfigs.size(), cut->VertexCutConfigs.size());
      for (size_t i = 0; i < cut->VertexCutConfigs.size(); ++i) {
        EXPECT_LT(cut->VertexCutConfigs[i].MeshObject->TriangleCount(), cut->OriginalConfigs[i].MeshObject->TriangleCount())
            << entry << ": " << cut->OriginalConfigs[i].Name;
      }
    }
  }
}
}  // namespace
