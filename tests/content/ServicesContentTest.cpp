// The services in the built map scene: a forced video due at the end of a game pays its gift
// (pop-up and money) at the next scene start only, and the leaderboard button reaches the overlay.
#include <gtest/gtest.h>

#include "collection/Unlock.h"
#include "content/GameScenes.h"
#include "content/LeaderboardContent.h"
#include "content/ServicesContent.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/ui/Text.h"
#include "platform/core/Engine.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/SdkCallbacks.h"
#include "platform/ui/Button.h"
#include "save/SaveManager.h"
#include "services/AdsManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
class ServicesContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdkCallbacks::Clear();
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(0.5);
  }
  void TearDown() override { SdkCallbacks::Clear(); }
  Engine& engine() { return ctx.GetEngine(); }
  void Reload() {
    engine().LoadScene(GameScenes::DowntownScene);
    ctx.Simulate(0.5);
  }

  TempDataDir dir{"services-content"};
  GameTestContext ctx;
};

TEST_F(ServicesContentTest, TheForcedAdGiftIsShownAndCreditedOnceAtTheNextSceneStart) {
  ASSERT_TRUE(Kelo::AdsManager::Instance);
  Kelo::AdsManager& ads = *Kelo::AdsManager::Instance;
  int32_t gift = ServicesContent::Data()["forcedAdGift"]["money"].get<int32_t>();
  ASSERT_GT(gift, 0);
  for (int i = 0; i < ads.GameCountForAd; ++i) ads.CheckEndGameAd();  // no SDK here: none ready
  ASSERT_TRUE(ads.ForcedAdDue());
  int32_t money = SaveManager::Instance->Money();

  Reload();
  ASSERT_TRUE(Unlock::Instance);
  EXPECT_TRUE(Unlock::Instance->IsShown());
  EXPECT_EQ(Unlock::Instance->TextTitle->GetText(), Localisation::Get("ad.bonus.title"));
  EXPECT_EQ(SaveManager::Instance->Money(), money + gift);
  EXPECT_EQ(SaveManager::Instance->Record().Money, money + gift);

  Reload();
  EXPECT_FALSE(Unlock::Instance->IsShown());
  EXPECT_EQ(SaveManager::Instance->Money(), money + gift);
}

TEST_F(ServicesContentTest, TheLeaderboardButtonSignsInAndOpensTheOverlay) {
  // The run started without a package, so it could not sign in; with the local one installed, the
  // button signs in and the overlay opens when the sign-in reports back, with no second press.
  auto previous = GameServicesPlatform::SetPackage(
      std::make_unique<LocalGameServices>(LocalSignIn::Accept, dir.File(LocalLeaderboard::FileName)));
  Reload();
  std::vector<LeaderboardButton*> buttons = engine().FindComponents<LeaderboardButton>();
  ASSERT_EQ(buttons.size(), 1u);
  buttons[0]->Face->GetComponent<Button>()->Click();
  ctx.Frame();
  std::vector<LeaderboardOverlay*> overlays = engine().FindComponents<LeaderboardOverlay>(true);
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_TRUE(overlays[0]->IsShown());
  EXPECT_EQ(overlays[0]->FilledRows(), 0);
  SdkCallbacks::Clear();
  engine().LoadScene(GameScenes::DowntownScene);
  ctx.Frame();
  GameServicesPlatform::SetPackage(std::move(previous));
}
TEST_F(ServicesContentTest, TheOverlayShowsTheReadableScoresAndSaysWhenThereAreNoneToRead) {
  std::vector<LeaderboardOverlay*> overlays = engine().FindComponents<LeaderboardOverlay>(true);
  ASSERT_EQ(overlays.size(), 1u);
  LeaderboardOverlay& overlay = *overlays[0];
  LeaderboardEntry entry;
  entry.Score = 120;
  struct Case {
    const char* Name;
    std::vector<LeaderboardEntry> Entries;
    int Skipped;
    std::string Error;
    const char* Notice;  // localisation key, or none
  };
  const Case cases[] = {
      {"no scores yet", {}, 0, "", "leaderboard.empty"},
      {"a store that cannot be read", {}, 0, "database is locked", "leaderboard.error"},
      {"only rows that are not scores", {}, 2, "", "leaderboard.error"},
      {"scores beside rows left out", {entry, entry}, 2, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LeaderboardView view;
    view.Best.Entries = c.Entries;
    view.Best.Skipped = c.Skipped;
    view.Best.Error = c.Error;
    overlay.ShowLeaderboard(view);
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_EQ(overlay.FilledRows(), static_cast<int>(c.Entries.size()));
    EXPECT_EQ(overlay.Notice->GetSceneObject().ActiveSelf(), c.Notice != nullptr);
    if (c.Notice) {
      EXPECT_EQ(overlay.Notice->GetText(), Localisation::Get(c.Notice));
    }
  }
}
}  // namespace
