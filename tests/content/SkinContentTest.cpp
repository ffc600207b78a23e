// The skin catalogue: at least twelve looks, ids in catalogue order, prices rising, each a drawable
// template that tells itself apart from the others by its materials or its added shapes.
#include "content/SkinContent.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameTestContext.h"

namespace {
// What a player sees of a skin: how many parts it has and, for each material, its colour and the
// pixels of its texture (hashed).
std::string LookOf(const SceneObject& skin) {
  std::ostringstream look;
  look << skin.GetComponentsInChildren<MeshRenderer>(true).size();
  for (MeshRenderer* renderer : skin.GetComponentsInChildren<MeshRenderer>(true)) {
    for (const MaterialPtr& material : renderer->SharedMaterials) {
      Color c = material->GetColor();
      uint64_t pixels = 1469598103934665603ull;
      if (TexturePtr texture = material->MainTexture()) {
        for (uint8_t byte : texture->Pixels()) pixels = (pixels ^ byte) * 1099511628211ull;
      }
      look << "|" << c.r << "," << c.g << "," << c.b << "," << pixels;
    }
  }
  return look.str();
}

TEST(SkinContent, TwelveOrMoreDistinctSkinsWithRisingPrices) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  SceneObject* kept = engine.CreateObject("Kept");
  kept->SetActive(false);
  std::vector<SkinDesc> skins = SkinContent::BuildSkins(engine, kept->GetTransform(), 1.0f);
  ASSERT_GE(skins.size(), 12u);
  std::set<std::string> looks;
  std::set<std::string> names;
  for (size_t i = 0; i < skins.size(); ++i) {
    const SkinDesc& skin = skins[i];
    EXPECT_EQ(skin.Skin, i) << skin.Name;
    ASSERT_NE(skin.Item, nullptr);
    EXPECT_FALSE(skin.Item->GetComponentsInChildren<MeshRenderer>(true).empty()) << skin.Name;
    if (i > 0) {
      EXPECT_GT(skin.Price, skins[i - 1].Price) << skin.Name;
    }
    EXPECT_NE(skin.Skin, 255) << "255 means no skin";
    looks.insert(LookOf(*skin.Item));
    names.insert(skin.Name);
  }
  EXPECT_EQ(looks.size(), skins.size()) << "two skins look alike";
  EXPECT_EQ(names.size(), skins.size());
}
}  // namespace
