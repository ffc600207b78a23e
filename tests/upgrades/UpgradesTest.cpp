// Upgrades, model side: price and value tables, purchases and the money cheat.
#include "upgrades/Upgrades.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "economy/Economy.h"
#include "localisation/Localisation.h"
#include "platform/device/Device.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/Text.h"
#include "save/SaveManager.h"
#include "save/Serialization.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
// Checks prices, values, purchases, the cheat and the loading of settings without building the
// panel's widgets. SetUp gives five upgrades one straight price line, so expected numbers can be
// worked out by hand. Tests set levels and money in SaveManager, act through Upgrades, then
// compare the live record, the file on disk and the recorded haptics. The component has to find
// the save manager and the economy in the scene, so these are created before it.
class UpgradesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine& engine = _context.GetEngine();
    {
      DeferredCreation batch(engine);
      engine.CreateObject("Localisation")->AddComponent<Localisation>()->DB = "localisation,en\nUPGRADE_BONUS,BONUSES";
    }
    engine.CreateObject("Economy")->AddComponent<Economy>();
    _save = engine.CreateObject("SaveManager")->AddComponent<SaveManager>();
    _upgrades = engine.CreateObject("Upgrades")->AddComponent<Upgrades>();
    Straight(10, 100, 1000);
    for (int i = 0; i < 5; ++i) _upgrades->UpgradeDescs.push_back({i, {1, 2}, Curve::Linear(0, 0, 1, 1), "", "", {}});
    _context.Frame();  // Start
    _haptics.Recorder().Calls.clear();
  }

  // A linear curve makes the price minPrice + (maxPrice - minPrice) * level / maxLevel. With 10,
  // 100 and 1000, level 3 costs 100 + 900 * 0.3 = 370.
  void Straight(int maxLevel, float minPrice, float maxPrice) {
    _upgrades->Settings = {maxLevel, {minPrice, maxPrice}, Curve::Linear(0, 0, 1, 1)};
  }

  // Reads the record back from disk, so it shows what a restart would find. Both results are
  // dereferenced unchecked: call it only once a save has written the file.
  Save FileRecord() const {
    return *Serialization::ByteArrayToObject<Save>(*Files::ReadAll(SaveManager::Path()));
  }

  // A reference to the recorder's own list, so it also shows calls made after it was taken.
  const std::vector<std::string>& Pulses() { return _haptics.Recorder().Calls; }

  TempDataDir _dir{"upgrades"};
  GameTestContext _context;
  ScopedRecordingHaptics _haptics;
  SaveManager* _save = nullptr;
  Upgrades* _upgrades = nullptr;
};

using Calls = std::vector<std::string>;
}  // namespace

TEST_F(UpgradesTest, PricesFollowTheSharedCurveAndAreTruncated) {
  struct Case {
    int MaxLevel;
    float Min, Max;
    uint8_t Level;
    int32_t Price;
  };
  const Case cases[] = {
      {10, 100, 1000, 0, 100}, {10, 100, 1000, 3, 370}, {10, 100, 1000, 10, 1000},
      {2, 100, 150, 1, 125},   {2, 100, 151, 1, 125},  // 125.5 truncated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.MaxLevel << " " << c.Min << ".." << c.Max << " level " << int(c.Level));
    Straight(c.MaxLevel, c.Min, c.Max);
    _save->SetUpgradeLvl(2, c.Level);
    EXPECT_EQ(_upgrades->GetUpgradePrice(2), c.Price);
    EXPECT_EQ(_upgrades->PriceAtLevel(c.Level), c.Price) << "the price of any level, whatever is saved";
  }
  _save->SetUpgradeLvl(0, 4);
  _save->SetUpgradeLvl(3, 4);
  EXPECT_EQ(_upgrades->GetUpgradePrice(0), _upgrades->GetUpgradePrice(3)) << "the price depends only on the level";
}

TEST_F(UpgradesTest, ValuesFollowEachUpgradesCurve) {
  // With four levels the value runs from 1 to 2 in quarters: level 3 gives 1 + 3/4 = 1.75.
  Straight(4, 100, 1000);
  const float expected[] = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
  for (uint8_t level = 0; level <= 4; ++level) {
    _save->SetUpgradeLvl(1, level);
    EXPECT_FLOAT_EQ(_upgrades->GetUpgradeValue(1), expected[level]) << "level " << int(level);
  }
  // There are five upgrades, so index 9 is out of range and yields 0 instead of reading past the
  // list.
  EXPECT_EQ(_upgrades->GetUpgradeValue(9), 0.0f);
}

TEST_F(UpgradesTest, ExactMoneyBuysTheLevelAndLeavesZero) {
  int calls = 0;
  _upgrades->UpgradeDescs[2]._event.push_back([&] { ++calls; });
  Text* title = _context.GetEngine().CreateObject("Title")->AddComponent<Text>();
  _upgrades->UpgradeResumeTitle = title;
  _upgrades->UpgradeDescs[2]._name = "UPGRADE_BONUS";
  _save->SetUpgradeLvl(2, 3);
  // Exactly the price at level 3, which tests the boundary: money equal to the price is enough.
  _save->SetMoney(370);
  _upgrades->SetCurrentUpgradeIndex(2);

  _upgrades->BuySelectedUpgrade();
  EXPECT_EQ(_save->Money(), 0);
  EXPECT_EQ(_save->GetUpgradeLvl(2), 4);
  EXPECT_EQ(FileRecord().Upgrades[2], 4) << "written at once";
  EXPECT_EQ(FileRecord().Money, 0);
  EXPECT_EQ(calls, 1);
  // The title counts from one, so saved level 4 reads as LvL 5.
  EXPECT_EQ(title->GetText(), "BONUSES LvL 5") << "the details window shows the new level";
  EXPECT_EQ(Pulses(), Calls{"pulse 15"});
}

TEST_F(UpgradesTest, TooLittleMoneyChangesNothingButStillPulses) {
  _save->SetMoney(99);
  // The first level costs 100, so 99 is one short. Selecting by index makes no pulse of its own;
  // the one recorded comes from the refused purchase.
  _upgrades->SetCurrentUpgradeIndex(0);
  _upgrades->BuySelectedUpgrade();
  EXPECT_EQ(_save->Money(), 99);
  EXPECT_EQ(_save->GetUpgradeLvl(0), 0);
  EXPECT_EQ(Pulses(), Calls{"pulse 15"});
}

TEST_F(UpgradesTest, NothingIsBoughtAtTheTopLevelOrWithoutASelection) {
  // Far above the top price of 1000, so only the level can be the reason for the refusal.
  _save->SetMoney(100000);
  _save->SetUpgradeLvl(1, 10);
  _upgrades->SetCurrentUpgradeIndex(1);
  _upgrades->BuySelectedUpgrade();
  EXPECT_EQ(_save->GetUpgradeLvl(1), 10);
  EXPECT_EQ(_upgrades->GetUpgradePrice(1), 1000) << "the top price is still shown";

  _upgrades->SetCurrentUpgradeIndex(-1);
  _upgrades->BuySelectedUpgrade();
  EXPECT_EQ(_save->Money(), 100000);
  EXPECT_EQ(Pulses(), Calls{}) << "neither case vibrates";
}

TEST_F(UpgradesTest, TheCheatSequenceAddsMoneyOncePerCompletion) {
  _upgrades->CheatsOn = true;
  _upgrades->CheatMoneySequence = {2, 2, 0};
  struct Case {
    std::vector<int> Taps;
    int32_t Added;
    int Strong;
  };
  // A wrong tap clears the progress and is not taken as a new first tap. In 2, 2, 2, 0 the third 2
  // resets, the 0 then matches nothing, and no money is added.
  const Case cases[] = {
      {{2, 2, 0}, 1000000, 1},
      {{2, 0, 2, 2, 0}, 1000000, 1},  // the wrong second tap resets and does not count
      {{2, 2, 0, 2, 2, 0}, 2000000, 2},
      {{2, 2, 2, 0}, 0, 0},
      {{0, 2, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Taps));
    _upgrades->Start();  // the progress restarts with the panel
    // Starting from 5 and not from zero shows that the cheat adds to the money and does not
    // replace it.
    _save->SetMoney(5);
    _haptics.Recorder().Calls.clear();
    for (int tap : c.Taps) _upgrades->UpdateCheats(tap);
    EXPECT_EQ(_save->Money(), 5 + c.Added);
    // Only the strong "standard" vibration marks a completed sequence, so any other recorded call
    // is left out of the count.
    EXPECT_EQ(std::count(Pulses().begin(), Pulses().end(), "standard"), c.Strong);
    if (c.Added) {
      EXPECT_EQ(FileRecord().Money, 5 + c.Added) << "saved";
    }
  }
  _upgrades->CheatsOn = false;
  for (int tap : {2, 2, 0}) _upgrades->UpdateCheats(tap);
  EXPECT_EQ(_save->Money(), 5);
}

TEST_F(UpgradesTest, TheBuiltInSettingsDescribeFiveUpgrades) {
  _upgrades->LoadDefaultSettings();
  ASSERT_EQ(_upgrades->UpgradeDescs.size(), 5u);
  EXPECT_GE(_upgrades->Settings._maxLevel, 1);
  EXPECT_EQ(_save->GetUpgradeCount(), 5) << "the default record has an entry per upgrade";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(_upgrades->UpgradeDescs[static_cast<size_t>(i)]._index, i);
    EXPECT_FALSE(_upgrades->UpgradeDescs[static_cast<size_t>(i)]._name.empty());
  }
  // Prices rise with the level from the bottom to the top price.
  int32_t previous = -1;
  for (uint8_t level = 0; level <= _upgrades->Settings._maxLevel; ++level) {
    _save->SetUpgradeLvl(0, level);
    // Strictly greater, so two neighbouring levels may not share a price even after truncation.
    // Starting from -1 lets any price from 0 up pass at level 0.
    EXPECT_GT(_upgrades->GetUpgradePrice(0), previous);
    previous = _upgrades->GetUpgradePrice(0);
  }
  EXPECT_EQ(_upgrades->GetUpgradeValue(4), _upgrades->UpgradeDescs[4]._valueMinMax.x + 0.0f) << "level 0 of reward";
}

TEST_F(UpgradesTest, MalformedSettingsAreRefusedWhole) {
  nlohmann::json json = nlohmann::json::parse(R"({"Settings": {"MaxLevel": 0, "PriceMinMax": [1, 2],
      "PriceProgression": [[0, 0, 0, 0]]}, "UpgradeDescs": [], "CheatsOn": false, "CheatMoneySequence": []})");
  EXPECT_THROW(_upgrades->LoadSettings(json), std::runtime_error);
  // The json holds an empty list, so five entries left means that the loader refused before
  // replacing anything.
  EXPECT_EQ(_upgrades->UpgradeDescs.size(), 5u) << "unchanged";
  // A uint8_t ends at 255, so this is the first value that no longer fits.
  json["Settings"]["MaxLevel"] = 256;
  EXPECT_THROW(_upgrades->LoadSettings(json), std::runtime_error) << "levels are saved as bytes";
  json["Settings"]["MaxLevel"] = 3;
  json["CheatsOn"] = true;
  EXPECT_THROW(_upgrades->LoadSettings(json), std::runtime_error);
  // Leaving the key out is refused as well; it does not fall back to a default.
  json.erase("CheatsOn");
  EXPECT_THROW(_upgrades->LoadSettings(json), std::runtime_error);
}
