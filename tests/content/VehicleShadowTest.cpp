// Every vehicle kind of every map casts its shadow through a stand-in that keeps the model's
// extent at a fraction of its triangles.
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameTestContext.h"
#include "traffic/TrafficManager.h"

TEST(VehicleShadowTest, EveryKindCastsACheaperStandInOfTheModelsExtent) {
  GameTestContext ctx;
  GameScenes::AddAll(ctx.GetEngine());
  for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
    ctx.GetEngine().LoadSceneNow(map.BuildIndex);
    ctx.Frame();
    ASSERT_TRUE(TrafficManager::Instance) << map.Name;
    ASSERT_FALSE(TrafficManager::Instance->Vehicles.empty()) << map.Name;
    for (const VehicleDesc& kind : TrafficManager::Instance->Vehicles) {
      const MeshRenderer* model = kind.Vehicle->GetComponent<MeshRenderer>();
      ASSERT_TRUE(model) << map.Name << " " << kind.Vehicle->Name;
      const Mesh& drawn = *model->GetComponent<MeshFilter>()->SharedMesh;
      ASSERT_TRUE(model->CastShadows && model->ShadowCaster) << kind.Vehicle->Name;
      const Mesh& cast = *model->ShadowCaster;
      EXPECT_GT(cast.TriangleCount(), 0) << kind.Vehicle->Name;
      EXPECT_LT(cast.TriangleCount(), drawn.TriangleCount()) << kind.Vehicle->Name;
      // Same footprint and height within a few centimetres (the lamps stand a little proud).
      Vector3 lo = cast.GetBounds().Min() - drawn.GetBounds().Min();
      Vector3 hi = cast.GetBounds().Max() - drawn.GetBounds().Max();
      for (float d : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) EXPECT_NEAR(d, 0, 0.1f) << kind.Vehicle->Name;
    }
  }
}
