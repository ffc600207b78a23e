// The level bar: keys, fills, bumps, bursts and slides on a stepped clock; the key callback order;
// the experience hand-over.
#include <string>
#include <vector>

#include "progression/LevelBarFixture.h"

namespace {

TEST_F(LevelBarTest, AtRestWithoutHandOverShowsTheSavedXpAndThreeKeys) {
  Progression& p = Build(10, 250);
  ctx.Frame();
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_EQ(PlayerLevel(p), "3");
  EXPECT_FLOAT_EQ(p.DisplayedRatio(), 0.5f);
  // Fill: from the player key (0.1) to the nearest key (0.4) at ratio 1.
  EXPECT_NEAR(p.ImageProgress->FillAmount(), 0.25f, 1e-6f);
  std::vector<KeyView> k = Keys();
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(Levels(k), (std::vector<std::string>{"6", "5", "4"}));  // nearest last
  EXPECT_FLOAT_EQ(k[2].X, 40);
  EXPECT_FLOAT_EQ(k[1].X, 60);
  EXPECT_FLOAT_EQ(k[0].X, 80);
  EXPECT_FLOAT_EQ(k[2].Alpha, 1);
  EXPECT_FLOAT_EQ(k[1].Alpha, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(k[0].Alpha, 1.0f / 3.0f);
  ProgressionKey* nearest = keys->Children().back()->GetSceneObject().GetComponent<ProgressionKey>();
  EXPECT_EQ(nearest->TextKey->GetText(), "k3");
  EXPECT_TRUE(nearest->TextKey->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(nearest->ImageKey->GetSceneObject().ActiveSelf());
}

TEST_F(LevelBarTest, NearTheEndOfTheTableFewerKeysAreMade) {
  Build(5, 350);
  ctx.Frame();
  EXPECT_EQ(Levels(Keys()), (std::vector<std::string>{"5"}));
}

TEST_F(LevelBarTest, PastTheLastThresholdTheBarRestsFullOnTheLastLevel) {
  Progression& end = Build(5, 5000);
  ctx.Frame();
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(PlayerLevel(end), "5") << "the last level stays shown";
  EXPECT_FLOAT_EQ(end.DisplayedRatio(), 1);
}

TEST_F(LevelBarTest, ThePaymentsOfTheEconomyGrantTheKeysOfTheBarsTableInOrder) {
  Build(8, 250);
  ctx.Frame();  // the bar hands its table to the economy
  economy->PayReward(270);  // level index 2 -> 5
  EXPECT_EQ(granted, (std::vector<int32_t>{13, 14, 15}));
  EXPECT_TRUE(ui.empty()) << "nothing is shown";
  granted.clear();
  economy->PayReward(40);
  EXPECT_TRUE(granted.empty());
  // Crossing the last threshold (level index 8 = MaxLvl) grants nothing more.
  economy->PayReward(5000);
  EXPECT_EQ(granted, (std::vector<int32_t>{16, 17}));
}

TEST_F(LevelBarTest, AHandOverIsConsumedOnceAndItsKeysAreShownWithWhatTheyGave) {
  Progression& p = Build(10, 350);
  GrantedKey skinKey{2, 12};
  skinKey.Skin = 5;
  manager->SetXPOldNew(150, 350, {skinKey});
  ctx.Frame();  // start takes the hand-over
  EXPECT_TRUE(p.IsAnimating());
  int32_t oldXp = 0, newXp = 0;
  std::vector<GrantedKey> keys;
  manager->ConsumeXPOldNew(oldXp, newXp, keys);
  EXPECT_EQ(oldXp, -1);
  EXPECT_EQ(newXp, -1);
  EXPECT_TRUE(keys.empty());
  ctx.Simulate(3);
  EXPECT_EQ(reached, (std::vector<GrantedKey>{skinKey, GrantedKey{3, 13}})) << "a level the hand-over holds no key for gave nothing";
  EXPECT_TRUE(granted.empty()) << "the bar grants nothing";
}

TEST_F(LevelBarTest, NoLevelReachedIsOneFillAndNothingElse) {
  Progression& p = Build(10, 220);
  manager->SetXPOldNew(220, 280);
  ctx.Frame();
  std::vector<std::string> before = Levels(Keys());
  ctx.Simulate(0.3);  // 0.6 of a level takes 0.6 s
  EXPECT_TRUE(p.IsAnimating());
  EXPECT_GT(p.DisplayedRatio(), 0.2f);
  EXPECT_LT(p.DisplayedRatio(), 0.8f);
  ctx.Simulate(0.4);
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_FLOAT_EQ(p.DisplayedRatio(), 0.8f);
  EXPECT_TRUE(ui.empty());
  EXPECT_EQ(Levels(Keys()), before);
  EXPECT_EQ(PlayerLevel(p), "3");
}

TEST_F(LevelBarTest, AGainOfThreeLevelsPlaysThreeFillsBurstsAndSlidesThenAPartialFill) {
  Progression& p = Build(12, 350);
  manager->SetXPOldNew(50, 350);  // level index 0 at ratio 0.5 -> level index 3 at ratio 0.5
  ctx.Frame();
  EXPECT_EQ(PlayerLevel(p), "1");

  // First fill: 0.5 -> 1 in 0.5 s.
  ctx.Simulate(0.25);
  EXPECT_NEAR(p.DisplayedRatio(), 0.75f, 0.03f);
  EXPECT_TRUE(ui.empty());
  ctx.Simulate(0.3);
  EXPECT_EQ(ui, (std::vector<int32_t>{11}));
  EXPECT_EQ(PlayerLevel(p), "2");
  // The nearest key (level 2) bursts: it grows and fades, while the others slide one slot closer.
  Transform* bursting = keys->Children().back();
  EXPECT_GT(bursting->LocalScale().x, 1.0f);
  ctx.Simulate(0.4);
  EXPECT_EQ(Levels(Keys()), (std::vector<std::string>{"5", "4", "3"}));

  // Second and third fills take a whole second each.
  ctx.Simulate(0.6);
  EXPECT_EQ(ui, (std::vector<int32_t>{11, 12}));
  ctx.Simulate(1.0);
  EXPECT_EQ(ui, (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(PlayerLevel(p), "4");
  EXPECT_TRUE(p.IsAnimating());

  // Then the partial fill to 0.5 in 0.5 s.
  ctx.Simulate(0.7);
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_FLOAT_EQ(p.DisplayedRatio(), 0.5f);
  EXPECT_EQ(ui, (std::vector<int32_t>{11, 12, 13}));
  std::vector<KeyView> k = Keys();
  EXPECT_EQ(keys->ChildCount(), 3) << "every burst key was destroyed";
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(Levels(k), (std::vector<std::string>{"7", "6", "5"}));
  EXPECT_FLOAT_EQ(k[2].X, 40);
  EXPECT_FLOAT_EQ(k[1].X, 60);
  EXPECT_FLOAT_EQ(k[0].X, 80);
  EXPECT_FLOAT_EQ(k[2].Alpha, 1);
  EXPECT_FLOAT_EQ(k[1].Alpha, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(k[0].Alpha, 1.0f / 3.0f);
  EXPECT_NEAR(p.ProgressionKeyPlayer->TextLvl->GetTransform().LocalScale().x, 1.0f, 1e-5f) << "bumps return";
}

TEST_F(LevelBarTest, HideDuringTheAnimationStillDeliversEveryLevelButMakesNoKeys) {
  Progression& p = Build(12, 350);
  manager->SetXPOldNew(50, 350);
  ctx.Frame();
  ctx.Simulate(0.6);  // the first level is reached
  ASSERT_EQ(ui, (std::vector<int32_t>{11}));
  ctx.Simulate(0.5);  // its burst and slide are over
  std::vector<std::string> shown = Levels(Keys());
  float fill = p.ImageProgress->FillAmount();

  p.Hide();
  ctx.Simulate(0.15);
  EXPECT_FALSE(p.ProgressionParent->GetSceneObject().ActiveSelf());
  EXPECT_EQ(p.ProgressionParent->AnchoredPosition3D(), Vector3::Zero());
  EXPECT_FLOAT_EQ(p.ImageProgress->FillAmount(), fill) << "full-level fills no longer move the hidden bar";

  ctx.Simulate(3);
  EXPECT_EQ(ui, (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(Levels(Keys()), shown) << "no key is triggered or created";
  EXPECT_EQ(PlayerLevel(p), "2");
  EXPECT_FLOAT_EQ(p.DisplayedRatio(), 0.5f) << "the partial fill still updates the hidden bar";
  EXPECT_FALSE(p.IsAnimating());
}

TEST_F(LevelBarTest, CrossingTheLastThresholdGrantsNothingAndLeavesTheBarFull) {
  Progression& p = Build(4, 5000);
  manager->SetXPOldNew(250, 5000);  // level index 2 -> past the table (4)
  ctx.Frame();
  ctx.Simulate(4);
  EXPECT_EQ(ui, (std::vector<int32_t>{13}));
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_FLOAT_EQ(p.DisplayedRatio(), 1);
  EXPECT_EQ(PlayerLevel(p), "4");
}

}  // namespace
