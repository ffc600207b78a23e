// The menu played by the keyboard: the focus ring walks the first map's real screens, Enter taps
// what it is on (an upgrade is bought, the shop opens), an open panel keeps the ring inside it, and
// Space still presses the ball while no ring shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "content/AdContent.h"
#include "content/GameScenes.h"
#include "content/LeaderboardContent.h"
#include "content/ServicesContent.h"
#include "game/Ball.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/sdk/LocalAdPlayer.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/SdkCallbacks.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progression/Rewards.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/ButtonIdentity.h"
#include "ui/KeyboardFocus.h"
#include "upgrades/Upgrades.h"

namespace {
// Plays the Downtown menu through key events and reads the result from the focus ring and the
// game's singletons. Setup swaps in local services and ads before the scene loads and keeps the
// previous ones; teardown puts them back. Tests move the ring with TabTo, act with Press, and use
// ExpectFocusTrappedIn to show that an open panel leaves nothing behind it within reach.
class MenuFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdkCallbacks::Clear();
    // The desktop's own services, so that the leaderboard and the video card come up.
    _previousServices = GameServicesPlatform::SetPackage(
        std::make_unique<LocalGameServices>(LocalSignIn::Accept, data.File(LocalLeaderboard::FileName)));
    // The call hands back the SDK it replaces, which the fixture owns until teardown.
    _previousAds = Advertisement::SetSdk(
        std::make_unique<LocalAdPlayer>(LocalAdMode::Local, ServicesContent::LocalPlacements(ServicesContent::Data())));
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.5);
    std::vector<KeyboardFocus*> focuses = ctx.GetEngine().FindComponents<KeyboardFocus>();
    // A fatal failure in SetUp keeps the test body from running, so no test sees a null focus.
    ASSERT_EQ(focuses.size(), 1u);
    focus = focuses[0];
  }

  // Feeds the key down and up with a frame after each, so a second Press of the same key is a new
  // press and not a held key. A test that needs a key held must call FeedKey itself.
  void Press(KeyCode key) {
    input().FeedKey(key, true);
    ctx.Frame();
    input().FeedKey(key, false);
    ctx.Frame();
  }
  InputSystem& input() { return ctx.GetEngine().Require<InputSystem>(); }
  Ball& ball() { return *Gameplay::Instance->WreckingBall->GetComponent<Ball>(); }
  // The button up now with that identity, or nullptr.
  Button* Find(ButtonId id, int index = 0) { return FindButton(ctx.GetEngine(), id, index); }

  // Tabs the ring on to the button with that identity; false when there is none up, or a whole
  // round of Tab never reaches it.
  bool TabTo(ButtonId id, int index = 0) {
    const Button* target = Find(id, index);
    // The focus is checked before each Tab, so a button that already has the ring costs no press.
    // A missing button skips the loop. Forty presses bound the search when the ring never arrives.
    for (int i = 0; target && i < 40; ++i) {
      if (focus->Focused() == target) return true;
      Press(KeyCode::Tab);
    }
    // Covers the case where the fortieth Tab is the one that reaches the button, which the loop no
    // longer checks.
    return target && focus->Focused() == target;
  }

  static bool Inside(const Button& button, const RectTransform& root) {
    // The walk starts at the button's own transform, so a button that is itself the root counts as
    // inside.
    for (const Transform* t = &button.GetSceneObject().GetTransform(); t; t = t->Parent()) {
      if (t == &root.GetTransform()) return true;
    }
    return false;
  }
  // Every button that can take the focus now lies inside `root`, and there is at least one.
  void ExpectFocusTrappedIn(const RectTransform& root, const char* what) {
    // Asks for all reachable buttons and not just the focused one, so a button behind the panel is
    // caught even if the ring never visits it.
    std::vector<Button*> reachable = KeyboardFocus::Reachable();
    // The loop below would pass on an empty list, so a panel that offers no button has to fail
    // here.
    EXPECT_FALSE(reachable.empty()) << what;
    for (Button* button : reachable) EXPECT_TRUE(Inside(*button, root)) << what << ": " << button->GetSceneObject().Name;
  }

  void TearDown() override {
    SdkCallbacks::Clear();
    // The scene is replaced, and a frame run, while the local services are still installed; only
    // then are the earlier ones put back, so the played scene does not meet the swap.
    ctx.GetEngine().LoadScene(GameScenes::DowntownScene);
    ctx.Frame();
    Advertisement::SetSdk(std::move(_previousAds));
    GameServicesPlatform::SetPackage(std::move(_previousServices));
  }

  // Must come before the context: the directory then outlasts the engine, and the leaderboard file
  // lies in it.
  TempDataDir data{"menu-focus"};
  GameTestContext ctx;
  KeyboardFocus* focus = nullptr;

 private:
  std::unique_ptr<GameServicesPackage> _previousServices;
  std::unique_ptr<AdsSdk> _previousAds;
};

TEST_F(MenuFocusTest, EveryMenuButtonCanTakeTheFocusAndArrowsWalkTheUpgradeRow) {
  std::vector<Button*> reachable = KeyboardFocus::Reachable();
  // A button that is not up comes from Find as nullptr, which is not found in the list, so its
  // absence fails the check too.
  auto reaches = [&](const Button* button) {
    return std::find(reachable.begin(), reachable.end(), button) != reachable.end();
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(reaches(Find(ButtonId::Upgrade, i))) << "upgrade " << i;
  for (ButtonId id : {ButtonId::Shop, ButtonId::Maps, ButtonId::Leaderboard, ButtonId::MenuToggle}) {
    EXPECT_TRUE(reaches(Find(id))) << static_cast<int>(id);
  }

  ASSERT_TRUE(TabTo(ButtonId::Upgrade, 0));
  // From upgrade 0, four Rights must land on 1, 2, 3 and 4 in turn; the Left after them goes back
  // to 3.
  for (int i = 1; i < 5; ++i) {
    Press(KeyCode::RightArrow);
    EXPECT_EQ(focus->Focused(), Find(ButtonId::Upgrade, i)) << "Right from upgrade " << i - 1;
  }
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(focus->Focused(), Find(ButtonId::Upgrade, 3));
  EXPECT_FALSE(ball().IsDragging());
}

TEST_F(MenuFocusTest, EnterOnAnUpgradeThenOnItsBuyButtonBuysIt) {
  SaveManager& save = *SaveManager::Instance;
  // Enough money that the price does not stand in the way of the purchase.
  save.SetMoney(100000);
  ctx.Frames(2);
  ASSERT_TRUE(TabTo(ButtonId::Upgrade, 1));
  Press(KeyCode::Return);
  ctx.Simulate(0.5);
  EXPECT_EQ(Upgrades::Instance->CurrentUpgradeIndex(), 1);
  ASSERT_TRUE(TabTo(ButtonId::UpgradeBuy)) << "the details window's buy button takes the focus";
  // Read after the first Enter, which only selects the upgrade, so the drop below can come only
  // from the buy button.
  int32_t before = save.Money();
  Press(KeyCode::Return);
  ctx.Simulate(0.2);
  EXPECT_LT(save.Money(), before) << "bought";
  EXPECT_FALSE(ball().IsDragging()) << "Enter pressed no ball";
}

TEST_F(MenuFocusTest, TheShopOpenedByEnterKeepsTheRingUntilItsCloseButtonShutsIt) {
  Shop& shop = *Shop::Instance;
  ASSERT_TRUE(TabTo(ButtonId::Shop));
  Press(KeyCode::Return);
  ctx.Simulate(0.5);
  ASSERT_TRUE(shop.IsShown());
  ASSERT_TRUE(focus->Focused());
  EXPECT_TRUE(Inside(*focus->Focused(), *shop.ShopGroup)) << "the ring moved into the shop";
  ExpectFocusTrappedIn(*shop.ShopGroup, "shop");
  // Each key is checked right after its press, so a ring that leaves the shop and comes back later
  // is still caught.
  for (KeyCode key : {KeyCode::Tab, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) {
    Press(key);
    ASSERT_TRUE(focus->Focused());
    EXPECT_TRUE(Inside(*focus->Focused(), *shop.ShopGroup)) << static_cast<int>(key);
  }
  ASSERT_TRUE(TabTo(ButtonId::ShopClose));
  // Space is used here because it is also the key that presses the ball; with a button focused, it
  // must go to the button alone.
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
  // The maps panel is closed and given time to go, so the pop-up's check does not run with that
  // panel still open.
  MapsManager::Instance->ShowUI(false);
  ctx.Simulate(0.5);

  Shop& shop = *Shop::Instance;
  // Exactly the price of the first item, the least that can pay for it. The item has to be
  // selected before the purchase is confirmed.
  SaveManager::Instance->SetMoney(shop.Items[0].Price);
  shop.SelectItem(0);
  shop.ConfirmBuyMoney();
  ctx.Simulate(0.5);
  ASSERT_TRUE(Unlock::Instance->IsShown());
  ExpectFocusTrappedIn(*Unlock::Instance->UnlockGroup, "unlock");
}

TEST_F(MenuFocusTest, TheLeaderboardOverlayTrapsTheFocusAndEnterOnItsCloseShutsIt) {
  ASSERT_TRUE(TabTo(ButtonId::Leaderboard)) << "the star takes the focus";
  Press(KeyCode::Return);
  ctx.Simulate(0.5);
  std::vector<LeaderboardOverlay*> overlays = ctx.GetEngine().FindComponents<LeaderboardOverlay>(true);
  ASSERT_EQ(overlays.size(), 1u);
  ASSERT_TRUE(overlays[0]->IsShown());
  ExpectFocusTrappedIn(*overlays[0]->Panel->GetComponent<RectTransform>(), "leaderboard");
  ASSERT_TRUE(TabTo(ButtonId::LeaderboardClose));
  Press(KeyCode::Return);
  ctx.Frame();
  EXPECT_FALSE(overlays[0]->IsShown());
}

TEST_F(MenuFocusTest, AVideoCardOverTheRewardScreenTakesTheFocusAndItsCloseIsTapped) {
  // A whole game to the reward screen, then the x3 reward's video, closed early by the keys.
  Press(KeyCode::Space);
  ASSERT_TRUE(ctx.RunUntil([] { return Gameplay::Instance->CurrentPhase() == Phase::Crash; }, 30));
  Press(KeyCode::B);
  ASSERT_TRUE(ctx.RunUntil([] { return Rewards::Instance && Rewards::Instance->IsShown(); }, 20));
  ctx.Simulate(0.5);
  Press(KeyCode::RightArrow);
  Press(KeyCode::Return);
  std::vector<AdCard*> cards = ctx.GetEngine().FindComponents<AdCard>(true);
  ASSERT_EQ(cards.size(), 1u);
  // Waits for the close button as well as the card, since TabTo gives up at once when its target
  // is not up.
  ASSERT_TRUE(ctx.RunUntil([&] { return cards[0]->IsShown() && Find(ButtonId::AdClose); }, 5));
  ASSERT_FALSE(Rewards::Instance->RewardTaken()) << "the card covers the reward screen's buttons";
  ASSERT_TRUE(TabTo(ButtonId::AdClose));
  Press(KeyCode::Return);
  ctx.Simulate(0.2);
  EXPECT_FALSE(cards[0]->IsShown());
  // Closing the card early still settles the reward; the kind paid shows that the video's bonus
  // was not given.
  EXPECT_TRUE(Rewards::Instance->RewardTaken());
  EXPECT_EQ(Rewards::Instance->PaidKind(), Rewards::RewardKind::Plain) << "closed early: the plain reward";
}

TEST_F(MenuFocusTest, SpaceWithNoRingPressesTheBallAndWithTheRingItDoesNot) {
  Press(KeyCode::Tab);
  ASSERT_TRUE(focus->IsShown());
  // Brings the ring up and dismisses it, so the Space below is tested after the keyboard has
  // already been used for the menu.
  Press(KeyCode::Backspace);
  ASSERT_FALSE(focus->IsShown());
  // Fed directly, because Press would let Space go after one frame and the drag has to last
  // through the Down key that follows.
  input().FeedKey(KeyCode::Space, true);
  ctx.Frame();
  EXPECT_TRUE(ball().IsDragging()) << "no ring: Space presses the ball";
  Press(KeyCode::DownArrow);
  EXPECT_FALSE(focus->IsShown()) << "Down pulls the ball further while it is held";
  // The release launches the ball, but the roll begins only in a later frame, so the test runs on
  // until the phase changes.
  input().FeedKey(KeyCode::Space, false);
  EXPECT_TRUE(ctx.RunUntil([] { return Gameplay::Instance->CurrentPhase() == Phase::Roll; }, 2));
  Press(KeyCode::Tab);
  EXPECT_FALSE(focus->IsShown()) << "no ring while the ball rolls";
}
}  // namespace
