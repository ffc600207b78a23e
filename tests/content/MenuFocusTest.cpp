// The menu played by the keyboard: the focus ring walks the first map's real screens, Enter taps
// what it is on (an upgrade is bought, the shop opens), an open panel keeps the ring inside it, and
// Space still presses the ball while no ring shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "content/GameScenes.h"
#include "game/Ball.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/KeyboardFocus.h"
#include "upgrades/Upgrades.h"

namespace {
class MenuFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.5);
    std::vector<KeyboardFocus*> focuses = ctx.GetEngine().FindComponents<KeyboardFocus>();
    ASSERT_EQ(focuses.size(), 1u);
    focus = focuses[0];
  }

  void Press(KeyCode key) {
    input().FeedKey(key, true);
    ctx.Frame();
    input().FeedKey(key, false);
    ctx.Frame();
  }
  InputSystem& input() { return ctx.GetEngine().Require<InputSystem>(); }
  Ball& ball() { return *Gameplay::Instance->WreckingBall->GetComponent<Ball>(); }
  static Button& ButtonOf(const RectTransform& rect) { return *rect.GetSceneObject().GetComponent<Button>(); }
  Button& UpgradeButton(int index) {
    Transform* child = Upgrades::Instance->ButtonsParent->GetTransform().GetChild(index);
    return *child->GetSceneObject().GetComponent<Button>();
  }

  // Tabs the ring on to `target`; false when a whole round of Tab never reaches it.
  bool TabTo(const Button& target) {
    for (int i = 0; i < 40; ++i) {
      if (focus->Focused() == &target) return true;
      Press(KeyCode::Tab);
    }
    return focus->Focused() == &target;
  }

  static bool Inside(const Button& button, const RectTransform& root) {
    for (const Transform* t = &button.GetSceneObject().GetTransform(); t; t = t->Parent()) {
      if (t == &root.GetTransform()) return true;
    }
    return false;
  }
  // Every button that can take the focus now lies inside `root`, and there is at least one.
  void ExpectFocusTrappedIn(const RectTransform& root, const char* what) {
    std::vector<Button*> reachable = KeyboardFocus::Reachable();
    EXPECT_FALSE(reachable.empty()) << what;
    for (Button* button : reachable) EXPECT_TRUE(Inside(*button, root)) << what << ": " << button->GetSceneObject().Name;
  }

  TempDataDir data{"menu-focus"};
  GameTestContext ctx;
  KeyboardFocus* focus = nullptr;
};

TEST_F(MenuFocusTest, EveryMenuButtonCanTakeTheFocusAndArrowsWalkTheUpgradeRow) {
  std::vector<Button*> reachable = KeyboardFocus::Reachable();
  auto reaches = [&](const Button* button) {
    return std::find(reachable.begin(), reachable.end(), button) != reachable.end();
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(reaches(&UpgradeButton(i))) << "upgrade " << i;
  EXPECT_TRUE(reaches(&ButtonOf(*Shop::Instance->ShopButton))) << "skins";
  EXPECT_TRUE(reaches(&ButtonOf(*MapsManager::Instance->MapsButton))) << "maps";

  ASSERT_TRUE(TabTo(UpgradeButton(0)));
  for (int i = 1; i < 5; ++i) {
    Press(KeyCode::RightArrow);
    EXPECT_EQ(focus->Focused(), &UpgradeButton(i)) << "Right from upgrade " << i - 1;
  }
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(focus->Focused(), &UpgradeButton(3));
  EXPECT_FALSE(ball().IsDragging());
}

TEST_F(MenuFocusTest, EnterOnAnUpgradeThenOnItsBuyButtonBuysIt) {
  SaveManager& save = *SaveManager::Instance;
  save.SetMoney(100000);
  ctx.Frames(2);
  Button& upgrade = UpgradeButton(1);
  ASSERT_TRUE(TabTo(upgrade));
  Press(KeyCode::Return);
  ctx.Simulate(0.5);
  EXPECT_EQ(Upgrades::Instance->CurrentUpgradeIndex(), 1);
  ASSERT_TRUE(TabTo(*Upgrades::Instance->ButtonBuy)) << "the details window's buy button takes the focus";
  int32_t before = save.Money();
  Press(KeyCode::Return);
  ctx.Simulate(0.2);
  EXPECT_LT(save.Money(), before) << "bought";
  EXPECT_FALSE(ball().IsDragging()) << "Enter pressed no ball";
}

TEST_F(MenuFocusTest, TheShopOpenedByEnterKeepsTheRingUntilItsCloseButtonShutsIt) {
  Shop& shop = *Shop::Instance;
  ASSERT_TRUE(TabTo(ButtonOf(*shop.ShopButton)));
  Press(KeyCode::Return);
  ctx.Simulate(0.5);
  ASSERT_TRUE(shop.IsShown());
  ASSERT_TRUE(focus->Focused());
  EXPECT_TRUE(Inside(*focus->Focused(), *shop.ShopGroup)) << "the ring moved into the shop";
  ExpectFocusTrappedIn(*shop.ShopGroup, "shop");
  for (KeyCode key : {KeyCode::Tab, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) {
    Press(key);
    ASSERT_TRUE(focus->Focused());
    EXPECT_TRUE(Inside(*focus->Focused(), *shop.ShopGroup)) << static_cast<int>(key);
  }
  const Button* close = nullptr;
  for (Button* button : KeyboardFocus::Reachable()) {
    if (button->GetSceneObject().Name == "Close") close = button;
  }
  ASSERT_TRUE(close);
  ASSERT_TRUE(TabTo(*close));
  Press(KeyCode::Space);
  ctx.Simulate(0.5);
  EXPECT_FALSE(shop.IsShown());
  EXPECT_FALSE(ball().IsDragging()) << "Space went to the focused button";
  EXPECT_TRUE(focus->IsShown()) << "back on a menu button";
}

TEST_F(MenuFocusTest, TheMapsPanelAndTheUnlockPopUpTrapTheFocus) {
  MapsManager::Instance->ShowUI(true);
  ctx.Simulate(0.5);
  ExpectFocusTrappedIn(*MapsManager::Instance->MapsRoot, "maps");
  MapsManager::Instance->ShowUI(false);
  ctx.Simulate(0.5);

  Shop& shop = *Shop::Instance;
  SaveManager::Instance->SetMoney(shop.Items[0].Price);
  shop.SelectItem(0);
  shop.ConfirmBuyMoney();
  ctx.Simulate(0.5);
  ASSERT_TRUE(Unlock::Instance->IsShown());
  ExpectFocusTrappedIn(*Unlock::Instance->UnlockGroup, "unlock");
}

TEST_F(MenuFocusTest, SpaceWithNoRingPressesTheBallAndWithTheRingItDoesNot) {
  Press(KeyCode::Tab);
  ASSERT_TRUE(focus->IsShown());
  Press(KeyCode::Backspace);
  ASSERT_FALSE(focus->IsShown());
  input().FeedKey(KeyCode::Space, true);
  ctx.Frame();
  EXPECT_TRUE(ball().IsDragging()) << "no ring: Space presses the ball";
  Press(KeyCode::DownArrow);
  EXPECT_FALSE(focus->IsShown()) << "Down pulls the ball further while it is held";
  input().FeedKey(KeyCode::Space, false);
  EXPECT_TRUE(ctx.RunUntil([] { return Gameplay::Instance->CurrentPhase() == Phase::Roll; }, 2));
  Press(KeyCode::Tab);
  EXPECT_FALSE(focus->IsShown()) << "no ring while the ball rolls";
}
}  // namespace
