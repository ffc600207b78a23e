// The collection screens of the first map, as built: a shop of at least two pages of skins that its
// menu button opens, and the unlock pop-up showing a bought skin.
#include <gtest/gtest.h>

#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
TEST(CollectionContent, TheShopButtonOpensPagesOfSkinsAndABoughtSkinIsAnnouncedAndWorn) {
  TempDataDir data("collection-content");
  GameTestContext ctx;
  GameScenes::AddAll(ctx.GetEngine());
  ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
  ctx.Simulate(1.0);
  ASSERT_TRUE(Shop::Instance);
  ASSERT_TRUE(Unlock::Instance);
  Shop& shop = *Shop::Instance;
  EXPECT_GE(shop.Items.size(), 12u);
  EXPECT_GE(shop.PageCount(), 2);
  ASSERT_GE(Unlock::Instance->RenderSettings.size(), 2u) << "skins, maps and the gift use preset 1";

  shop.ShopButton->GetSceneObject().GetComponent<Button>()->Click();
  ctx.Simulate(0.5);
  EXPECT_TRUE(shop.ShopGroup->GetSceneObject().ActiveSelf());

  SaveManager& save = *SaveManager::Instance;
  save.SetMoney(shop.Items[0].Price);
  shop.SelectItem(0);
  shop.ConfirmBuyMoney();
  ctx.Simulate(0.5);
  EXPECT_TRUE(save.HasSkin(shop.Items[0].Skin));
  EXPECT_EQ(save.Skin(), shop.Items[0].Skin);
  EXPECT_TRUE(Unlock::Instance->IsShown());
  EXPECT_EQ(Unlock::Instance->TransformRender->ChildCount(), 1);
}
}  // namespace
