// The reward screen: the count-up from the score to the raised reward, the badge, the plain and the
// multiplied rewards paid into money and XP and saved, the hand-over to the next scene.
#include "progression/Rewards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "economy/Economy.h"
#include "platform/device/Device.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/MainManager.h"
#include "save/Save.h"
#include "save/SaveManager.h"
#include "save/Serialization.h"
#include "services/AdsManager.h"
#include "support/FakeSdks.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "upgrades/Upgrades.h"

namespace {
// Owns a scene with the economy, the save, the hand-over and the reward screen. Tests call Build,
// then Show with `gameScore`, then press a button or call the callback, and read the result from
// `save`, the file, `manager` and `settled`.
class RewardsTest : public ::testing::Test {
 protected:

  // A scene with a score of `score`, a reward factor of `factor` and AdsMultiplier 3; the count-up
  // waits 0.5 s and lasts 1 s along a straight curve.
  void Build(int32_t score, float factor) {
    Engine& engine = ctx.GetEngine();
    // Everything up to EndDeferredCreation is wired before the creation hooks run, so they find
    // the texts, the badge and the curve in place.
    engine.BeginDeferredCreation();
    engine.CreateObject("Economy")->AddComponent<Economy>();
    save = engine.CreateObject("Save")->AddComponent<SaveManager>();
    manager = engine.CreateObject("Main Manager")->AddComponent<MainManager>();
    Upgrades* upgrades = engine.CreateObject("Upgrades")->AddComponent<Upgrades>();
    // All five upgrades carry the same factor in both of their entries, so the result does not
    // depend on which entry is read.
    for (int i = 0; i < 5; ++i) upgrades->UpgradeDescs.push_back({i, {factor, factor}, Curve(), "", "", {}});

    rewards = engine.CreateObject("Rewards")->AddComponent<Rewards>();
    screen = engine.CreateObject("Reward Screen");
    rewards->RewardScreen = screen;
    auto text = [&](const char* name) { return engine.CreateObject(name, &screen->GetTransform())->AddComponent<Text>(); };
    rewards->TextRegularScore = text("Regular");
    rewards->TextAdsScore = text("Ads");
    rewards->TextAdsMultiplier = text("Multiplier");
    SceneObject* badge = engine.CreateObject("Badge", &screen->GetTransform());
    // The start away from zero lets the count-up test see that the position is back at zero once
    // the badge has left.
    badge->AddComponent<RectTransform>()->SetAnchoredPosition({0, 150});
    rewards->UpgradeEffectGroup = badge->GetComponent<RectTransform>();
    rewards->TextUpgradeEffectPurcent = engine.CreateObject("Percent", &badge->GetTransform())->AddComponent<Text>();
    rewards->UpgradeIncreaseStart = 0.5f;
    rewards->UpgradeIncreaseDuration = 1;
    rewards->UpgradeIncreaseCurve = Curve::Linear(0, 0, 1, 1);
    rewards->AdsMultiplier = 3;
    // The screen starts hidden, so a test that finds it active knows that Show did it.
    screen->SetActive(false);
    engine.EndDeferredCreation();
    ctx.Frame();  // start hooks
    gameScore = score;
    // Counts the calls instead of keeping a flag, so a reload asked for twice would show as 2.
    rewards->RewardSettled = [this] { ++settled; };
  }

  std::vector<std::string> Shown() const {
    return {rewards->TextRegularScore->GetText(), rewards->TextAdsScore->GetText(), rewards->TextAdsMultiplier->GetText(),
            rewards->TextUpgradeEffectPurcent->GetText()};
  }
  // Reads the file anew at each call, so it checks what was written and not what SaveManager holds
  // in memory. Both results are dereferenced at once: call it only after a reward has been paid
  // and saved.
  Save FileRecord() const { return *Serialization::ByteArrayToObject<Save>(*Files::ReadAll(SaveManager::Path())); }
  bool BadgeActive() const { return rewards->UpgradeEffectGroup->GetSceneObject().ActiveSelf(); }

  // Declared before `ctx`, so the directory exists before the engine and is destroyed after it.
  TempDataDir _dir{"rewards"};
  GameTestContext ctx;
  ScopedRecordingHaptics haptics;
  SaveManager* save = nullptr;
  MainManager* manager = nullptr;
  Rewards* rewards = nullptr;
  SceneObject* screen = nullptr;
  int32_t gameScore = 0;
  int settled = 0;
};

using Texts = std::vector<std::string>;

// The numbers are 120 * 1.25 = 150 for the plain amount, and 120 * 3 = 360 rising to 150 * 3 = 450
// for the multiplied one. The percentage runs the other way, from +25% to +0%, as the bonus moves
// into the amounts.
TEST_F(RewardsTest, TheBonusCountsUpIntoBothAmountsAndTheBadgeLeaves) {
  Build(120, 1.25f);
  rewards->Show(true, gameScore);
  EXPECT_TRUE(screen->ActiveSelf());
  EXPECT_EQ(rewards->FinalScore(), 150);
  ctx.Frame();
  EXPECT_EQ(Shown(), (Texts{"$120", "$360", "x3", "+25%"}));
  // The wait takes 0.5 s of this, so the count-up is about 0.4 s into its 1 s. The test asks only
  // that the amount has left $120 and not reached $150, which leaves room for frame rounding.
  ctx.Simulate(0.9);  // halfway through the count-up
  Texts half = Shown();
  EXPECT_NE(half[0], "$120");
  EXPECT_NE(half[0], "$150");
  // 0.9 + 0.62 = 1.52 s, just past the end at 0.5 + 1 = 1.5 s: the amounts are final while the
  // badge is still on its way out.
  ctx.Simulate(0.62);  // the first frames past the end of the count-up
  EXPECT_EQ(Shown(), (Texts{"$150", "$450", "x3", "+0%"}));
  EXPECT_TRUE(BadgeActive()) << "it slides away first";
  ctx.Simulate(0.3);
  EXPECT_FALSE(BadgeActive());
  EXPECT_EQ(rewards->UpgradeEffectGroup->AnchoredPosition3D(), Vector3::Zero());
}

TEST_F(RewardsTest, AFactorOfOneHidesTheBadgeAndTheAmountsStay) {
  Build(120, 1.0f);
  rewards->Show(true, gameScore);
  EXPECT_FALSE(BadgeActive());
  ctx.Simulate(2);
  EXPECT_EQ(rewards->TextRegularScore->GetText(), "$120");
  EXPECT_EQ(rewards->TextAdsScore->GetText(), "$360");
}

// The badge and the reward follow separate rules: 0.5% is too little for the badge to show, but
// 1000 * 1.005 still pays 1005.
TEST_F(RewardsTest, ABonusBelowOnePercentHidesTheBadgeYetRaisesTheReward) {
  Build(1000, 1.005f);
  rewards->Show(true, gameScore);
  EXPECT_FALSE(BadgeActive());
  EXPECT_EQ(rewards->FinalScore(), 1005);
}

// The badge's bonus is carried into the amounts by dots sent over the count-up, alternately to the
// plain and the multiplied amount; with no bonus no dot flies and the card closes the badge's band.
TEST_F(RewardsTest, TheBonusFlowsFromTheBadgeIntoBothAmountsAndNoBonusLeavesNoBand) {
  struct Case {
    float Factor;
    bool Badge;
  };
  for (const Case& c : {Case{1.25f, true}, Case{1.0f, false}}) {
    Build(120, c.Factor);
    Engine& engine = ctx.GetEngine();
    std::vector<bool> layouts;
    // `layouts` belongs to this pass and is captured by reference, so the Rewards object must not
    // outlive the pass. The vector also shows that Show asks for the layout exactly once.
    rewards->LayoutForBadge = [&layouts](bool withBadge) { layouts.push_back(withBadge); };
    auto place = [&](const char* name, Vector2 at) {
      RectTransform* rect = engine.CreateObject(name, &screen->GetTransform())->AddComponent<RectTransform>();
      rect->SetAnchoredPosition(at);
      return rect;
    };
    // The two buttons stand at different heights, so a dot's final position tells which amount it
    // landed in.
    rewards->RegularRewardButton = place("Plain", {0, 0});
    rewards->AdsRewardButton = place("Multiplied", {0, -170});
    std::vector<RectTransform*> dots;
    for (int i = 0; i < 4; ++i) {
      dots.push_back(place("Dot", {}));
      rewards->FlowDots.emplace_back(dots.back());
    }
    rewards->Show(true, gameScore);
    EXPECT_EQ(layouts, std::vector<bool>{c.Badge});

    // The count-up starts at 0.5 s. At 0.45 s no dot may fly yet; 0.35 s later, at 0.8 s, it is
    // 0.3 s into its 1 s and one or two dots are in the air.
    ctx.Simulate(0.45);  // before the count-up
    auto flying = [&] { return std::count_if(dots.begin(), dots.end(), [](RectTransform* d) { return d->GetSceneObject().ActiveSelf(); }); };
    EXPECT_EQ(flying(), 0);
    ctx.Simulate(0.35);  // a third of the way
    if (c.Badge) {
      EXPECT_GE(flying(), 1) << "dots leave the badge as the amounts rise";
      EXPECT_LE(flying(), 2);
    } else {
      EXPECT_EQ(flying(), 0) << "no bonus, nothing flows";
    }
    ctx.Simulate(2);
    EXPECT_EQ(flying(), 0) << "every dot has landed";
    if (c.Badge) {
      EXPECT_EQ(dots[0]->AnchoredPosition(), Vector2(0, 0)) << "the first in the plain amount";
      EXPECT_EQ(dots[1]->AnchoredPosition(), Vector2(0, -170)) << "the next in the multiplied one";
    }
    // The next pass builds its scene in the same engine, so this pass's Rewards object is removed
    // and a frame run first, while the locals its callback refers to are still alive.
    Destroy(&rewards->GetSceneObject());
    ctx.Frame();
  }
}

TEST_F(RewardsTest, ThePlainRewardIsPaidOnceSavedAndHandedOver) {
  Build(120, 1.25f);
  // Starting amounts other than zero show that the reward is added: 10 + 150 = 160 money and 40 +
  // 150 = 190 XP. The hand-over then carries 40 and 190, the XP before and after the payment.
  save->SetMoney(10);
  save->SetXP(40);
  rewards->Show(true, gameScore);
  // Cleared after Show, so the single call counted below belongs to the two presses, of which only
  // the first has an effect.
  haptics.Recorder().Calls.clear();
  rewards->SelectRegularReward();
  rewards->SelectRegularReward();  // a second press before the reload
  EXPECT_EQ(save->Money(), 160);
  EXPECT_EQ(save->XP(), 190);
  EXPECT_EQ(FileRecord().Money, 160);
  EXPECT_EQ(FileRecord().XP, 190);
  EXPECT_EQ(haptics.Recorder().Calls.size(), 1u);
  EXPECT_EQ(settled, 1) << "no interstitial due: the game reloads at once, once";
  int32_t oldXp = 0, newXp = 0;
  std::vector<GrantedKey> keys;
  manager->ConsumeXPOldNew(oldXp, newXp, keys);
  EXPECT_EQ(oldXp, 40);
  EXPECT_EQ(newXp, 190);
  manager->ConsumeXPOldNew(oldXp, newXp, keys);
  EXPECT_EQ(oldXp, -1) << "played once";
  EXPECT_EQ(newXp, -1);
}

// This scene has no advertising manager, so the button cannot start a video and the callback is
// called directly, as a finished video would do: 150 * 3 = 450.
TEST_F(RewardsTest, TheMultipliedRewardWatchedToTheEndPaysTimesTheFactor) {
  Build(120, 1.25f);
  rewards->Show(true, gameScore);
  rewards->SelectAdsReward();  // no rewarded video is ready: nothing happens
  EXPECT_EQ(save->Money(), 0);
  EXPECT_TRUE(rewards->IsShown());
  EXPECT_EQ(settled, 0);
  rewards->CallbackAdsReward(true);
  EXPECT_EQ(save->Money(), 450);
  EXPECT_EQ(save->XP(), 450);
}

TEST_F(RewardsTest, ASkippedAdvertisementStillPaysThePlainReward) {
  Build(120, 1.25f);
  rewards->Show(true, gameScore);
  rewards->CallbackAdsReward(false);
  EXPECT_EQ(save->Money(), 150);
  EXPECT_EQ(FileRecord().XP, 150);
}
// The reward screen with the advertising manager over a hand-driven SDK.
class RewardsWithAdsTest : public RewardsTest {
 protected:
  void BuildWithAds(int32_t gameCountForAd) {
    {
      // This batch closes before Build opens its own, so the manager already exists, with its game
      // count set, when the Rewards object is created.
      DeferredCreation batch(ctx.GetEngine());
      ads = ctx.GetEngine().CreateObject("Ads")->AddComponent<Kelo::AdsManager>();
      ads->GameCountForAd = gameCountForAd;
    }
    Build(120, 1.25f);
    rewards->Show(true, gameScore);
  }

  // A member of the fixture, so the fake SDK is in place before a test body creates the manager.
  ScopedFakeAds sdk;
  Kelo::AdsManager* ads = nullptr;
};

// One way a rewarded video can end, with the money and the kind of reward it must lead to. The XP
// paid is the same number, as the save starts at zero.
struct AdsOutcome {
  ShowResult Result;
  int32_t Paid;
  Rewards::RewardKind Kind;
};

class RewardsAdsOutcomeTest : public RewardsWithAdsTest, public ::testing::WithParamInterface<AdsOutcome> {};

TEST_P(RewardsAdsOutcomeTest, TheMultiplierWatchedPaysThreeTimesClosedEarlyPaysPlainAndEitherReloads) {
  const AdsOutcome& c = GetParam();
  // A count of 4 keeps the forced video out of the way, so the one video shown is the rewarded
  // one.
  BuildWithAds(4);
  rewards->SelectAdsReward();
  ASSERT_EQ(sdk->Shown.size(), 1u);
  EXPECT_EQ(save->Money(), 0) << "paid at the video's end";
  EXPECT_EQ(settled, 0);
  sdk->End(c.Result);
  EXPECT_EQ(save->Money(), c.Paid);
  EXPECT_EQ(FileRecord().XP, c.Paid);
  EXPECT_EQ(rewards->PaidKind(), c.Kind);
  EXPECT_EQ(settled, 1) << "then the reload";
  EXPECT_EQ(ads->GameCount(), 0) << "the multiplier does not count towards the forced video";
}

// A failed video pays like a skipped one: the player gets the plain 150 and the game goes on.
INSTANTIATE_TEST_SUITE_P(Results, RewardsAdsOutcomeTest,
                         ::testing::Values(AdsOutcome{ShowResult::Finished, 450, Rewards::RewardKind::Ads},
                                           AdsOutcome{ShowResult::Skipped, 150, Rewards::RewardKind::Plain},
                                           AdsOutcome{ShowResult::Failed, 150, Rewards::RewardKind::Plain}));

TEST_F(RewardsWithAdsTest, WithoutARewardedVideoReadyTheMultiplierDoesNothing) {
  BuildWithAds(4);
  sdk->Ready = false;
  rewards->SelectAdsReward();
  // The press must not mark the reward as taken, or the plain button would be dead afterwards.
  EXPECT_FALSE(rewards->RewardTaken());
  EXPECT_EQ(settled, 0);
  rewards->SelectRegularReward();
  EXPECT_EQ(save->Money(), 150) << "the plain reward is still there";
}

TEST_F(RewardsWithAdsTest, ADueForcedVideoHoldsTheReloadUntilItEndsAndOneNotReadyDoesNot) {
  // With a count of 1 the first plain reward already makes the forced video due. The order checked
  // is payment, video, reload: `settled` stays 0 until the SDK reports the end.
  BuildWithAds(1);
  rewards->SelectRegularReward();
  EXPECT_EQ(save->Money(), 150) << "paid before the video";
  EXPECT_EQ(sdk->Shown, std::vector<std::string>{"video"});
  EXPECT_EQ(settled, 0);
  sdk->End(ShowResult::Skipped);
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(save->Money(), 150) << "the forced video pays nothing here";
  EXPECT_TRUE(ads->ConsumeForcedAd());
}

TEST_F(RewardsWithAdsTest, ADueForcedVideoWithNoneReadyReloadsAtOnceAndStillCountsAsForced) {
  BuildWithAds(1);
  sdk->Ready = false;
  // The reload cannot wait for a video that never starts, so it comes within the press itself.
  // ConsumeForcedAd still answers true, as it does after a video that was shown.
  rewards->SelectRegularReward();
  EXPECT_EQ(settled, 1);
  EXPECT_TRUE(ads->ConsumeForcedAd());
}
}  // namespace
