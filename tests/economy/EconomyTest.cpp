// The economy on a save in a temporary directory, with no engine frames: a reward paid once with
// the keys it crosses in order, purchases that land and ones that cannot, the 32-bit limit, and a
// save that fails.
#include "economy/Economy.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/device/Device.h"
#include "save/SaveManager.h"
#include "save/Serialization.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
// The hook is a plain function, so its count lives outside the fixture and carries over between
// tests; CountWrites sets it back to zero.
int gWrites = 0;
bool CountWrite(const std::string&) {
  ++gWrites;
  return true;
}
// Returning false after the temporary file is written makes the save fail, and the real save file
// keeps its former content.
bool FailWrite(const std::string&) { return false; }

// 100 XP a level over 10 levels; level index 2 unlocks a map, 3 gives a skin, 4 pays money.
LevelCurve TestLevels() {
  // Equal minimum and maximum make every level cost the same, so the level index is XP / 100: 150
  // XP is index 1, 550 XP is index 5.
  LevelSettings settings;
  settings.MaxLvl = 10;
  settings.XpPerLvlMinValue = settings.XpPerLvlMaxValue = 100;
  settings.Rewards = {{0, 2, false, LevelKeyValue::Map}, {0, 3, false, LevelKeyValue::Skin}, {0, 4, false, LevelKeyValue::Money}};
  return LevelCurve(settings);
}

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The getter hands out the address of the fixture's own table, so a test that assigns a new
    // curve to levels changes what the economy reads without setting the getter again.
    economy->SetLevels([this] { return &levels; });
    economy->SetMapOrder([] { return std::vector<uint8_t>{0, 1, 2}; });
    economy->SetSkinCatalogue([] { return std::vector<uint8_t>{4, 5}; });
    economy->SubscribeKeyGranted([this](const GrantedKey& key) { announced.push_back(key); });
  }
  // The hook belongs to Files and not to the fixture, so one left in place would count or fail the
  // writes of the next test.
  void TearDown() override { Files::SetAfterTemporaryWrittenHook(nullptr); }

  ::Save FileRecord() const { return *Serialization::ByteArrayToObject<::Save>(*Files::ReadAll(SaveManager::Path())); }
  // Call this after the test's own preparation, so that only the writes of the calls under test
  // are counted.
  void CountWrites() {
    gWrites = 0;
    Files::SetAfterTemporaryWrittenHook(CountWrite);
  }

  // Members are built in this order and destroyed in reverse: the temporary directory must exist
  // before the save manager and must outlive it.
  TempDataDir data{"economy"};
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  Economy* economy = engine.CreateObject("Economy")->AddComponent<Economy>();
  SaveManager* save = engine.CreateObject("Save")->AddComponent<SaveManager>();
  LevelCurve levels = TestLevels();
  std::vector<GrantedKey> announced;
};

TEST_F(EconomyTest, ARewardIsPaidOnceWithEveryKeyItCrossesInOrderInOneSave) {
  // The setters change the record in memory only; nothing reaches the file until a save, which is
  // why the count below is one.
  save->SetMoney(10);
  save->SetXP(150);  // level index 1
  CountWrites();
  RewardPayment paid = economy->PayReward(400);  // 150 -> 550: level indices 2, 3, 4 and 5 reached

  EXPECT_EQ(gWrites, 1);
  EXPECT_TRUE(paid.Saved);
  EXPECT_EQ(paid.OldXp, 150);
  EXPECT_EQ(paid.NewXp, 550);
  ASSERT_EQ(paid.Keys.size(), 4u);
  EXPECT_EQ(paid.Keys[0], (GrantedKey{2, LevelKeyValue::Map, 1}));
  EXPECT_EQ(paid.Keys[1].Level, 3);
  EXPECT_TRUE(paid.Keys[1].Skin == 4 || paid.Keys[1].Skin == 5);
  // The money key sits at level index 4 but pays for index 5, the level the whole gain reaches: 5
  // × 1000.
  EXPECT_EQ(paid.Keys[2], (GrantedKey{4, LevelKeyValue::Money, kNoItem, kNoItem, 5000})) << "the level after the whole gain";
  EXPECT_EQ(paid.Keys[3], (GrantedKey{5, 0})) << "a level without a reward gives nothing";
  EXPECT_EQ(announced, paid.Keys) << "each key is announced as it is granted";

  ::Save file = FileRecord();
  // The reward of 400 goes in full to both money and XP, and the money key comes on top: 5410.
  EXPECT_EQ(file.Money, 10 + 400 + 5000);
  EXPECT_EQ(file.XP, 550);
  // Map 0 is already open in a new record, so the map key gives map 1, the first locked one in the
  // order.
  EXPECT_EQ(file.Maps, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(file.Skins, (std::vector<uint8_t>{paid.Keys[1].Skin}));
  EXPECT_EQ(file.CurrentSkin, paid.Keys[1].Skin) << "a granted skin is worn";
}

TEST_F(EconomyTest, KeysWithNothingLeftToGiveSayTheyGaveNothing) {
  // Every map of the order and both skins of the catalogue are taken beforehand. 150 + 200 = 350
  // XP still crosses the keys at indices 2 and 3, so both are listed, but with kNoItem.
  save->UnlockMap(1);
  save->UnlockMap(2);
  save->AddSkin(4);
  save->AddSkin(5);
  save->SetXP(150);
  RewardPayment paid = economy->PayReward(200);  // level indices 2 and 3
  ASSERT_EQ(paid.Keys.size(), 2u);
  EXPECT_EQ(paid.Keys[0].Map, kNoItem);
  EXPECT_EQ(paid.Keys[1].Skin, kNoItem);
  EXPECT_EQ(FileRecord().Maps, (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(FileRecord().Skins, (std::vector<uint8_t>{4, 5}));
}

TEST_F(EconomyTest, PurchasesLandWhenAffordableAndTakeTheirPrice) {
  save->SetMoney(1000);
  CountWrites();
  // 1000 - 300 leaves exactly the 700 the skin costs, and each purchase makes its own save, hence
  // two writes.
  EXPECT_TRUE(economy->BuyUpgrade(Upgrade::BlastSize, 300, 5).Landed());
  EXPECT_TRUE(economy->BuySkin(5, 700).Landed());
  EXPECT_EQ(gWrites, 2);
  ::Save file = FileRecord();
  EXPECT_EQ(file.Money, 0) << "exact money buys";
  EXPECT_EQ(file.Upgrades.at(static_cast<size_t>(UpgradeIndex(Upgrade::BlastSize))), 1);
  EXPECT_EQ(file.Skins, (std::vector<uint8_t>{5}));
  EXPECT_EQ(file.CurrentSkin, 5);
}

TEST_F(EconomyTest, APurchaseThatCannotLandChangesNothing) {
  save->SetMoney(500);
  save->AddSkin(4);
  // Level 5 equals the top level passed to BuyUpgrade below, so one more step must be refused.
  save->SetUpgradeLvl(UpgradeIndex(Upgrade::TrafficSpeed), 5);
  ASSERT_TRUE(save->Save());
  ::Save before = save->Record();
  struct Case {
    const char* what;
    std::function<Purchase(Economy&)> buy;
    PurchaseOutcome outcome;
  };
  // Each case has one reason to be refused. Where money is not that reason the price is 1, well
  // within the 500 held; where it is, the price is 501, one too many.
  const Case cases[] = {
      {"an upgrade dearer than the money", [](Economy& e) { return e.BuyUpgrade(Upgrade::RewardFactor, 501, 5); }, PurchaseOutcome::TooExpensive},
      {"an upgrade at its top level", [](Economy& e) { return e.BuyUpgrade(Upgrade::TrafficSpeed, 1, 5); }, PurchaseOutcome::AtTopLevel},
      {"a skin already owned", [](Economy& e) { return e.BuySkin(4, 1); }, PurchaseOutcome::AlreadyOwned},
      {"a skin dearer than the money", [](Economy& e) { return e.BuySkin(5, 501); }, PurchaseOutcome::TooExpensive},
      {"a skin not in the catalogue", [](Economy& e) { return e.BuySkin(9, 1); }, PurchaseOutcome::NotForSale},
  };
  CountWrites();
  // The cases share one record and run in a row, which works because none of them may change it.
  for (const Case& c : cases) {
    Purchase purchase = c.buy(*economy);
    EXPECT_EQ(purchase.Outcome, c.outcome) << c.what;
    EXPECT_FALSE(purchase.Saved) << c.what;
    EXPECT_EQ(save->Record(), before) << c.what;
  }
  EXPECT_EQ(gWrites, 0);
  EXPECT_FALSE(economy->WearSkin(5)) << "a skin not owned cannot be worn";
  EXPECT_FALSE(economy->SelectMap(2)) << "a locked map cannot be chosen";
  EXPECT_EQ(save->Record(), before);
}

TEST_F(EconomyTest, MoneyAndXpStopAtTheirLimitRatherThanWrap) {
  // Both values start 50 below the limit, so adding INT32_MAX in 32 bits would wrap to a negative
  // number.
  save->SetMoney(INT32_MAX - 50);
  save->SetXP(INT32_MAX - 50);
  RewardPayment paid = economy->PayReward(INT32_MAX);
  EXPECT_EQ(FileRecord().Money, INT32_MAX);
  EXPECT_EQ(FileRecord().XP, INT32_MAX);
  EXPECT_EQ(paid.NewXp, INT32_MAX);
  EXPECT_TRUE(paid.Keys.empty()) << "already past the table";

  // 350 + 100 = 450 XP crosses index 4 alone, so the key is worth 4 × 1000. It still reports 4000
  // although the money is already full and cannot rise.
  save->SetXP(350);
  RewardPayment withKey = economy->PayReward(100);  // reaches the money key of level index 4
  ASSERT_EQ(withKey.Keys.size(), 1u);
  EXPECT_EQ(withKey.Keys[0].Money, 4000);
  EXPECT_EQ(FileRecord().Money, INT32_MAX) << "the money key too is held at the limit";
  // Adding to full money still counts as a success; the sum just stays where it is.
  EXPECT_TRUE(economy->AddCheatMoney(INT32_MAX));
  EXPECT_EQ(save->Money(), INT32_MAX);
}

TEST_F(EconomyTest, AFailedSaveIsReportedAndThePlayKeepsItsChanges) {
  save->SetMoney(400);
  Files::SetAfterTemporaryWrittenHook(FailWrite);
  RewardPayment paid = economy->PayReward(100);
  EXPECT_FALSE(paid.Saved);
  Purchase purchase = economy->BuyUpgrade(Upgrade::VehicleMix, 100, 5);
  // Landed and Saved answer different questions: the purchase took effect in the running game, yet
  // it was not written to the file.
  EXPECT_TRUE(purchase.Landed());
  EXPECT_FALSE(purchase.Saved);
  EXPECT_FALSE(economy->SaveVibration(false));
  EXPECT_EQ(save->Money(), 400) << "paid 100, spent 100: the game goes on with what it did";
  EXPECT_FALSE(save->LastSaveFailure().empty());
  Files::SetAfterTemporaryWrittenHook(nullptr);
  // Even the 400 set at the start is absent, because no save got through.
  EXPECT_EQ(FileRecord().Money, 0) << "the file still holds the start record";
}

TEST_F(EconomyTest, WithoutALevelTableNoKeyIsReachedAndWithoutASaveNothingHappens) {
  economy->SetLevels(nullptr);
  // With the table in place, 150 + 1000 XP would cross all three reward keys; without it the list
  // must be empty.
  save->SetXP(150);
  EXPECT_TRUE(economy->PayReward(1000).Keys.empty());
  engine.Destroy(&save->GetSceneObject());
  // A frame runs after Destroy so that the save component is gone before the calls below.
  ctx.Frame();
  EXPECT_FALSE(economy->PayReward(10).Saved);
  // A price of 0 rules out lack of money as the reason for the refusal.
  EXPECT_FALSE(economy->BuySkin(4, 0).Landed());
  EXPECT_EQ(economy->UnlockNextMap(), kNoItem);
}
}  // namespace

TEST_F(EconomyTest, ALockedMapNamesTheLevelOfTheMapKeyThatWillOpenIt) {
  LevelSettings settings;
  settings.MaxLvl = 10;
  settings.XpPerLvlMinValue = settings.XpPerLvlMaxValue = 100;
  // Map keys at level indices 2 and 6, shown as levels 3 and 7.
  settings.Rewards = {{0, 2, false, LevelKeyValue::Map}, {0, 6, false, LevelKeyValue::Map}};
  // The economy reads this member through the getter from SetUp, so the new table applies at once.
  levels = LevelCurve(settings);
  save->UnlockMap(0);
  struct Case {
    int32_t Xp;
    uint8_t Map;
    int32_t Level;
  };
  // Locked maps, in map order, pair up with the map keys still ahead of the player's XP. At 250 XP
  // the level index is 2, so only the key at index 6 is left: map 1 gets level 7 and map 2 gets 0.
  const Case cases[] = {
      {0, 0, 0},    // open
      {0, 1, 3},    // the first locked map takes the first key ahead
      {0, 2, 7},    // the next one the key after it
      {0, 9, 0},    // not a map of the order
      {250, 1, 7},  // the first key is behind the player (a save that missed it): the next one
      {250, 2, 0},  // and none is left for the last map
  };
  for (const Case& c : cases) {
    // Setting XP directly pays no keys, so the maps stay locked from case to case.
    save->SetXP(c.Xp);
    // A uint8_t would be streamed as a character, so the map is widened to int for the message.
    EXPECT_EQ(economy->LevelOpeningMap(c.Map), c.Level) << "map " << int{c.Map} << " at " << c.Xp << " XP";
  }
  save->UnlockMap(1);
  save->SetXP(0);
  EXPECT_EQ(economy->LevelOpeningMap(2), 3) << "once map 1 is open the first key is map 2's";
}
