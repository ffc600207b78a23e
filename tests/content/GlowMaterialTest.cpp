// A map's "glow" materials ignore the light (neon at night); the scenery batches bake only lit blocks,
// so a glowing block stays drawn by its own renderer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GameScenes.h"
#include "content/MapCatalogue.h"
#include "content/SceneryBatch.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameTestContext.h"

namespace {
// Loads each map in turn in one engine and sets the materials its data names under "glow" against
// the blocks below the scenery batch's root. The batch's own renderers are then checked to be lit.
TEST(GlowMaterialTest, GlowingBlocksAreDrawnUnlitByThemselves) {
  GameTestContext ctx;
  GameScenes::AddAll(ctx.GetEngine());
  bool anyGlow = false;
  for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
    SCOPED_TRACE(map.Name);
    std::set<std::string> glow;
    // A map without a "glow" list yields an empty array, so every block of it must be lit.
    for (const auto& name : MapCatalogue::MapData(*MapCatalogue::ForScene(map.BuildIndex)).value("glow", nlohmann::json::array())) {
      glow.insert(name.get<std::string>());
    }
    anyGlow = anyGlow || !glow.empty();
    ctx.GetEngine().LoadSceneNow(map.BuildIndex);
    ctx.Frame();
    std::vector<SceneryBatch*> batches = ctx.GetEngine().FindComponents<SceneryBatch>();
    ASSERT_EQ(batches.size(), 1u);
    for (MeshRenderer* block : batches.front()->Root->GetComponentsInChildren<MeshRenderer>()) {
      const Material& material = *block->MaterialFor(0);
      bool glows = glow.count(material.Name) == 1;
      // Equality tests both directions: a named material must be unlit, and one that is not named
      // must not be.
      EXPECT_EQ(material.Unlit, glows) << block->Name() << " of " << material.Name;
      if (glows) {
        EXPECT_TRUE(block->Enabled()) << block->Name() << " is drawn, not left to a batch that bakes only lit blocks";
      }
    }
    for (MeshRenderer* batch : batches.front()->Batches()) EXPECT_FALSE(batch->MaterialFor(0)->Unlit);
  }
  // With no names in any map, the glowing branch would never run and the loop could still pass.
  EXPECT_TRUE(anyGlow) << "some map glows, or this shows nothing";
}
}  // namespace
