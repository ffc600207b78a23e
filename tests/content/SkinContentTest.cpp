// The skin catalogue: every look builds into a drawable template that tells itself apart from the
// others, ids are unique bytes a save can hold (255 is no skin) and keep their looks, and prices rise
// along the display order. A default record that owns a skin the shop lacks is refused.
#include "content/SkinContent.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "datafiles/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "save/Save.h"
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

class SkinContentTest : public ::testing::Test {
 protected:
  std::vector<SkinDesc> Build() {
    SceneObject* kept = engine.CreateObject("Kept");
    kept->SetActive(false);
    return SkinContent::BuildSkins(engine, kept->GetTransform(), 1.0f);
  }

  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
};

TEST_F(SkinContentTest, EverySkinBuildsALookOfItsOwnUnderAUniqueSaveableIdWithPricesRising) {
  std::vector<SkinDesc> skins = Build();
  ASSERT_GE(skins.size(), 26u);
  std::set<int> ids;
  std::set<std::string> looks, names, keys;
  for (size_t i = 0; i < skins.size(); ++i) {
    const SkinDesc& skin = skins[i];
    ASSERT_NE(skin.Item, nullptr) << skin.Name;
    EXPECT_FALSE(skin.Item->GetComponentsInChildren<MeshRenderer>(true).empty()) << skin.Name;
    EXPECT_FALSE(skin.Item->ActiveInHierarchy()) << skin.Name << " is a template under the inactive parent";
    EXPECT_LT(skin.Skin, 255) << skin.Name << ": 255 reads as no skin";
    if (i > 0) {
      EXPECT_GT(skin.Price, skins[i - 1].Price) << skin.Name;
    }
    EXPECT_GT(skin.Price, 0) << skin.Name;
    ids.insert(skin.Skin);
    looks.insert(LookOf(*skin.Item));
    names.insert(skin.Name);
    keys.insert(skin.NameKey);
  }
  EXPECT_EQ(ids.size(), skins.size()) << "two skins share an id";
  EXPECT_EQ(looks.size(), skins.size()) << "two skins look alike";
  EXPECT_EQ(names.size(), skins.size());
  EXPECT_EQ(keys.size(), skins.size());
  std::vector<std::string> keysInOrder;
  for (const SkinDesc& skin : skins) keysInOrder.push_back(skin.NameKey);
  EXPECT_EQ(SkinContent::NameKeys(), keysInOrder);
}

// Saves made before the catalogue grew name skins by these ids: each keeps the look it had.
TEST_F(SkinContentTest, TheFirstFourteenIdsKeepTheirLooks) {
  const std::map<int, std::string> kept = {{0, "Stripes"},     {1, "Checker"},   {2, "Beach Ball"}, {3, "Watermelon"},
                                           {4, "Basketball"},  {5, "Football"},  {6, "Eight Ball"}, {7, "Ice"},
                                           {8, "Lava"},        {9, "Gold"},      {10, "Disco"},     {11, "Planet"},
                                           {12, "Eyeball"},    {13, "Spiky Mine"}};
  std::map<int, std::string> built;
  for (const SkinDesc& skin : Build()) built[skin.Skin] = skin.Name;
  for (const auto& [id, name] : kept) EXPECT_EQ(built[id], name) << "id " << id;
}

TEST(SkinContentSaveCheck, ARecordNamingASkinTheShopLacksIsRefusedNamingTheField) {
  struct Case {
    std::vector<uint8_t> Skins;
    const char* Field;  // empty: accepted
  };
  const Case cases[] = {
      {{}, ""},
      {{0, 26, 13}, ""},
      {{0, 254}, "Skins[1]"},
      {{27, 3}, "Skins[0]"},
  };
  for (const Case& c : cases) {
    Save save;
    save.Skins = c.Skins;
    if (std::string(c.Field).empty()) {
      EXPECT_NO_THROW(SkinContent::CheckSave("save.json", save));
      continue;
    }
    try {
      SkinContent::CheckSave("save.json", save);
      ADD_FAILURE() << c.Field << " was accepted";
    } catch (const DataFileError& error) {
      EXPECT_NE(std::string(error.what()).find(std::string("save.json: ") + c.Field + ": names no skin of the shop"), std::string::npos)
          << error.what();
    }
  }
}
}  // namespace
