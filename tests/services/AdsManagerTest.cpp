// Kelo::AdsManager over a hand-driven SDK: initialisation by store, the forced-video cadence, the
// forced-ad flag, callbacks by result and their replacement by a second request, the debug keys
// (off in normal play, and never over a video that is playing).
#include "services/AdsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "support/FakeSdks.h"
#include "support/GameTestContext.h"

using ::testing::ElementsAre;

namespace {
// Each test drives one AdsManager against a fake SDK: it sets whether a video is ready, ends
// videos by hand with a chosen result, and reads back what was shown and which callbacks ran.
class AdsManagerTest : public ::testing::Test {
 protected:
  // The fields are set while the batch is still open, and it closes on return. Most tests then run
  // one frame before using the manager.
  Kelo::AdsManager& Make(int32_t gameCountForAd = 4) {
    DeferredCreation batch(ctx.GetEngine());
    auto* manager = ctx.GetEngine().CreateObject("Ads")->AddComponent<Kelo::AdsManager>();
    manager->AppStoreId = "1111111";
    manager->PlayStoreId = "2222222";
    manager->GameCountForAd = gameCountForAd;
    return *manager;
  }

  // Declared before the context, so the fake is in place before the engine exists and is destroyed
  // after it.
  ScopedFakeAds sdk;
  GameTestContext ctx;
  LogCapture log;
};

TEST_F(AdsManagerTest, TheSdkIsInitialisedWithTheIdOfItsStoreAndNotElsewhere) {
  struct Case {
    AdsStore Store;
    std::vector<std::string> Initialized;
  };
  for (const Case& c : {Case{AdsStore::PlayStore, {"2222222"}}, Case{AdsStore::AppStore, {"1111111"}}, Case{AdsStore::None, {}}}) {
    // A new context per case removes the previous manager, which would otherwise make the next one
    // a later copy that removes itself. The store is set on the fake before the manager is
    // created.
    GameTestContext fresh;
    sdk->Initialized.clear();
    sdk->StoreOfBuild = c.Store;
    {
      // No frame runs between this scope and the check, so the SDK has to be initialised by the
      // time the batch closes, with the ids assigned inside it.
      DeferredCreation batch(fresh.GetEngine());
      auto* manager = fresh.GetEngine().CreateObject("Ads")->AddComponent<Kelo::AdsManager>();
      manager->AppStoreId = "1111111";
      manager->PlayStoreId = "2222222";
    }
    EXPECT_EQ(sdk->Initialized, c.Initialized);
  }
}

TEST_F(AdsManagerTest, EveryGameCountForAdThPlainRewardPlaysTheVideo) {
  struct Case {
    int32_t GameCountForAd;
    std::vector<bool> Played;
  };
  // With 4, calls 4 and 8 play; with 2, calls 2 and 4. A count of 0 behaves like 1 and plays on
  // every call.
  const Case cases[] = {
      {4, {false, false, false, true, false, false, false, true}},
      {2, {false, true, false, true}},
      {1, {true, true, true}},
      {0, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.GameCountForAd);
    GameTestContext fresh;
    Kelo::AdsManager* manager;
    {
      DeferredCreation batch(fresh.GetEngine());
      manager = fresh.GetEngine().CreateObject("Ads")->AddComponent<Kelo::AdsManager>();
      manager->GameCountForAd = c.GameCountForAd;
    }
    std::vector<bool> played;
    for (size_t i = 0; i < c.Played.size(); ++i) {
      played.push_back(manager->CheckEndGameAd());
      // Consuming after each call clears the flag, so a true result belongs to this call and is
      // not left over from an earlier one.
      EXPECT_EQ(manager->ConsumeForcedAd(), c.Played[i]) << "the flag goes with the video, call " << i + 1;
    }
    EXPECT_EQ(played, c.Played);
  }
}

TEST_F(AdsManagerTest, ADueVideoWithNoneReadyStillRaisesTheFlagOnce) {
  Kelo::AdsManager& manager = Make(4);
  ctx.Frame();
  sdk->Ready = false;
  // Three calls bring the count to 3, one short of 4. The fourth reaches it, so the count returns
  // to 0 and the flag is raised even though the call returns false.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(manager.CheckEndGameAd());
  EXPECT_FALSE(manager.ForcedAdDue());
  EXPECT_FALSE(manager.CheckEndGameAd()) << "due, but nothing to show";
  EXPECT_TRUE(sdk->Shown.empty());
  EXPECT_EQ(manager.GameCount(), 0) << "the count restarts either way";
  EXPECT_TRUE(manager.ConsumeForcedAd());
  EXPECT_FALSE(manager.ConsumeForcedAd());
}

TEST_F(AdsManagerTest, TheCallbacksHearWhetherItWasWatchedToTheEndThenAreCleared) {
  Kelo::AdsManager& manager = Make();
  ctx.Frame();
  struct Case {
    ShowResult Result;
    bool Success;
    const char* Line;
  };
  for (Case c : {Case{ShowResult::Finished, true, "placementId=rewardedVideo ended with showResult=Finished"},
                 Case{ShowResult::Skipped, false, "placementId=rewardedVideo ended with showResult=Skipped"},
                 Case{ShowResult::Failed, false, "placementId=rewardedVideo ended with showResult=Failed"}}) {
    // The callbacks capture this vector by reference and it lasts for one pass only, so the
    // manager must have dropped them before the next pass.
    std::vector<std::string> heard;
    ASSERT_TRUE(manager.PlayRewardedAd([&](bool success) { heard.push_back(success ? "watched" : "not watched"); },
                                       [&] { heard.push_back("finished"); }));
    log.Clear();
    sdk->End(c.Result);
    // The order is checked too: the result callback runs before the finish callback.
    EXPECT_THAT(heard, ElementsAre(c.Success ? "watched" : "not watched", "finished"));
    EXPECT_TRUE(log.Contains(c.Line));
    sdk->End(c.Result);
    EXPECT_EQ(heard.size(), 2u) << "a second end finds no callbacks";
  }
}

TEST_F(AdsManagerTest, ASecondRequestsCallbacksReplaceTheFirstsAndANotReadyOneChangesNothing) {
  Kelo::AdsManager& manager = Make();
  ctx.Frame();
  std::vector<std::string> heard;
  manager.PlayVideoAd([&](bool) { heard.push_back("first"); }, [&] { heard.push_back("first finish"); });
  manager.PlayRewardedAd([&](bool) { heard.push_back("second"); }, [&] { heard.push_back("second finish"); });
  sdk->Ready = false;
  // This refused request must leave the stored callbacks alone. Had it replaced them, the end
  // below would report "third" in place of the second pair.
  EXPECT_FALSE(manager.PlayVideoAd([&](bool) { heard.push_back("third"); }));
  sdk->End(ShowResult::Finished);
  EXPECT_THAT(heard, ElementsAre("second", "second finish"));
  EXPECT_THAT(sdk->Shown, ElementsAre("video", "rewardedVideo"));
}

// The debug keys are on for the scope (the app turns them on with its debug overlay).
class ScopedDebugKeys {
 public:
  ScopedDebugKeys() { Kelo::AdsManager::DebugKeys = true; }
  // DebugKeys is static and shared by every manager, so it is reset here even when a failed ASSERT
  // leaves the test early.
  ~ScopedDebugKeys() { Kelo::AdsManager::DebugKeys = false; }
};

// Runs one frame with the key down and one with it up, so the next call counts as a new press.
void Press(GameTestContext& ctx, KeyCode key) {
  InputSystem& input = ctx.GetEngine().Require<InputSystem>();
  input.FeedKey(key, true);
  ctx.Frame();
  input.FeedKey(key, false);
  ctx.Frame();
}

TEST_F(AdsManagerTest, KeysPAndMDoNothingInNormalPlay) {
  Make();
  ctx.Frame();
  Press(ctx, KeyCode::P);
  Press(ctx, KeyCode::M);
  EXPECT_TRUE(sdk->Shown.empty());
}

TEST_F(AdsManagerTest, InDebugModeKeysPAndMPlayThePlacementsAndALaterCopyRemovesItself) {
  ScopedDebugKeys debug;
  Kelo::AdsManager& manager = Make();
  ctx.Frame();
  Press(ctx, KeyCode::P);
  // The first video has to end before M is pressed, because the debug keys are ignored while one
  // is playing.
  sdk->End(ShowResult::Finished);
  Press(ctx, KeyCode::M);
  EXPECT_THAT(sdk->Shown, ElementsAre("video", "rewardedVideo"));

  { DeferredCreation batch(ctx.GetEngine()); ctx.GetEngine().CreateObject("Ads 2")->AddComponent<Kelo::AdsManager>(); }
  // After this frame the copy is gone, and the first manager is still both the Instance and the
  // SDK's listener.
  ctx.Frame();
  EXPECT_EQ(Kelo::AdsManager::Instance.Get(), &manager);
  EXPECT_EQ(ctx.GetEngine().FindComponents<Kelo::AdsManager>().size(), 1u);
  EXPECT_EQ(sdk->Listener, &manager);
}

// The reward screen's rewarded video is playing: a debug key neither starts another video nor takes
// its callbacks, so the reward is paid and the scene reloads when it ends.
TEST_F(AdsManagerTest, ADebugKeyWhileAVideoPlaysLeavesItAndItsCallbacksAlone) {
  ScopedDebugKeys debug;
  Kelo::AdsManager& manager = Make();
  ctx.Frame();
  std::vector<std::string> heard;
  ASSERT_TRUE(manager.PlayRewardedAd([&](bool success) { heard.push_back(success ? "paid double" : "paid"); },
                                     [&] { heard.push_back("reload"); }));
  // If P or M started a video here, its request would replace the stored callbacks, and the end
  // below would report neither "paid double" nor "reload".
  Press(ctx, KeyCode::P);
  Press(ctx, KeyCode::M);
  EXPECT_THAT(sdk->Shown, ElementsAre("rewardedVideo"));
  sdk->End(ShowResult::Finished);
  EXPECT_THAT(heard, ElementsAre("paid double", "reload"));
  Press(ctx, KeyCode::P);
  EXPECT_THAT(sdk->Shown, ElementsAre("rewardedVideo", "video")) << "once it has ended the keys work again";
}
}  // namespace
