// The game controller's level-key handlers, driven by a real level bar and reward screen: level
// rewards granted with the reward in its one save, shown (never paid again) by the next bar, and the
// pulse of every level reached in the menu.
#include <gtest/gtest.h>

#include <climits>

#include "game/Gameplay.h"
#include "platform/sdk/Haptics.h"
#include "progression/LevelBarFixture.h"
#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "localisation/Localisation.h"
#include "platform/ui/RectTransform.h"
#include "platform/device/Device.h"
#include "progression/Rewards.h"
#include "save/Save.h"
#include "save/Serialization.h"
#include "platform/ui/Text.h"

namespace {
int gWrites = 0;
bool CountWrite(const std::string&) {
  ++gWrites;
  return true;
}

// Money keys (value 3) on every level index divisible by 5, other levels carry nothing (0); the
// controller's handlers are wired as the controller wires them at its start, and a reward screen
// pays as a player's plain choice does.
class LevelKeysTest : public LevelBarTest {
 protected:
  void WireAsTheControllerDoes(Progression& p, Gameplay& gameplay) {
    economy->SubscribeKeyGranted([&gameplay](const GrantedKey& key) { gameplay.OnTriggerProgressionKey(key); });
    p.SetOnTriggerProgressionKeyUICallback([this, &gameplay](const GrantedKey& key) {
      ui.push_back(key.Value);
      gameplay.OnTriggerProgressionKeyUI(key);
    });
  }
  Progression& BuildWithMoneyKeys() {
    Progression& p = Build(20, 0, {Reward(0, 5, true, 3, "$"), Reward(1, -1, false, 0, "")});
    Engine& engine = ctx.GetEngine();
    SceneObject* holder = engine.CreateObject("Gameplay");
    holder->SetActive(false);  // only its level-key handlers are used here
    Gameplay* gameplay = holder->AddComponent<Gameplay>();
    WireAsTheControllerDoes(p, *gameplay);
    rewards = engine.CreateObject("Rewards")->AddComponent<Rewards>();
    return p;
  }
  void TakePlainReward(int32_t score) {
    rewards->Show(true, score);
    rewards->SelectRegularReward();
  }
  ::Save FileRecord() const { return *Serialization::ByteArrayToObject<::Save>(*Files::ReadAll(SaveManager::Path())); }

  Rewards* rewards = nullptr;
};

TEST_F(LevelKeysTest, AMoneyKeyIsPaidWithTheRewardInOneSaveAndTheNextBarPaysNothingAgain) {
  Progression& p = BuildWithMoneyKeys();
  save->SetMoney(100);
  save->SetXP(350);
  TakePlainReward(300);  // XP 350 -> 650: crosses level index 5, whose key pays for level index 6

  // A stop here, before any bar animation: the file already holds the reward and the key.
  EXPECT_EQ(FileRecord().Money, 100 + 300 + 6000);
  EXPECT_EQ(FileRecord().XP, 650);

  // The bar that takes the hand-over only shows the key.
  ctx.Frame();
  ctx.Simulate(5);
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_EQ(ui, (std::vector<int32_t>{0, 3, 0})) << "levels 4, 5 and 6 reached; only 5 carries a key";
  EXPECT_EQ(save->Money(), 6400) << "nothing paid twice";
  EXPECT_EQ(FileRecord().Money, 6400);
}

TEST_F(LevelKeysTest, ASkinKeyAndAMoneyKeyCrossedTogetherAreBothInTheOneSaveOfTheReward) {
  Progression& p = Build(20, 0, {Reward(0, 4, false, 2, "skin"), Reward(0, 5, true, 3, "$"), Reward(1, -1, false, 0, "")});
  Engine& engine = ctx.GetEngine();
  SceneObject* holder = engine.CreateObject("Gameplay");
  holder->SetActive(false);
  Gameplay* gameplay = holder->AddComponent<Gameplay>();
  WireAsTheControllerDoes(p, *gameplay);
  rewards = engine.CreateObject("Rewards")->AddComponent<Rewards>();
  Shop* shop = engine.CreateObject("Shop")->AddComponent<Shop>();
  SceneObject* skin = engine.CreateObject("Skin");
  shop->Items = {{skin, 100, true, 7, ""}};
  save->SetXP(350);
  gWrites = 0;
  Files::SetAfterTemporaryWrittenHook(CountWrite);
  TakePlainReward(300);  // level index 3 -> 6: crosses the skin key (4) and the money key (5)
  Files::SetAfterTemporaryWrittenHook(nullptr);
  EXPECT_EQ(gWrites, 1) << "one save holds the reward and every key it crossed";
  ::Save file = FileRecord();
  EXPECT_EQ(file.Skins, (std::vector<uint8_t>{7}));
  EXPECT_EQ(file.CurrentSkin, 7);
  EXPECT_EQ(file.Money, 300 + 6000);

  ctx.Frame();
  ctx.Simulate(5);
  EXPECT_EQ(ui, (std::vector<int32_t>{2, 3, 0}));
  EXPECT_EQ(FileRecord().Skins, (std::vector<uint8_t>{7})) << "the bar grants nothing again";
  EXPECT_EQ(FileRecord().Money, 6300);
}

TEST_F(LevelKeysTest, SeveralMoneyKeysInOneGainEachPayForTheLevelAfterTheWholeGain) {
  BuildWithMoneyKeys();
  save->SetXP(0);
  TakePlainReward(1100);  // level index 0 -> 11: keys of level indices 5 and 10, each 11 × 1000
  EXPECT_EQ(FileRecord().Money, 1100 + 2 * 11000);
}

TEST_F(LevelKeysTest, MoneyNearTheLimitIsHeldThereByTheRewardAndTheKey) {
  BuildWithMoneyKeys();
  save->SetMoney(INT32_MAX - 50);
  save->SetXP(350);
  TakePlainReward(300);
  EXPECT_EQ(FileRecord().Money, INT32_MAX);
  EXPECT_EQ(FileRecord().XP, 650);
}

TEST_F(LevelKeysTest, EveryLevelReachedPulsesInTheMenuButNotDuringAGame) {
  ScopedRecordingHaptics haptics;
  Progression& p = Build(10, 0);
  (void)p;
  SceneObject* holder = ctx.GetEngine().CreateObject("Gameplay");
  holder->SetActive(false);
  Gameplay* gameplay = holder->AddComponent<Gameplay>();
  gameplay->OnTriggerProgressionKeyUI({1, 0});  // a level without reward
  gameplay->OnTriggerProgressionKeyUI({2, 7});  // a value nothing handles
  EXPECT_EQ(haptics.Recorder().Calls, (std::vector<std::string>{"pulse 25", "pulse 25"}));
  gameplay->SetIsInGameplay(true);
  gameplay->OnTriggerProgressionKeyUI({3, 0});
  EXPECT_EQ(haptics.Recorder().Calls.size(), 2u);
  EXPECT_EQ(save->Money(), 0);
}
TEST_F(LevelKeysTest, TheBarAnnouncesWhatAKeyGaveAndNothingForAKeyThatGaveNothing) {
  Build(10, 0);
  Engine& engine = ctx.GetEngine();
  SceneObject* holder = engine.CreateObject("Gameplay");
  holder->SetActive(false);
  Gameplay* gameplay = holder->AddComponent<Gameplay>();
  {
    DeferredCreation batch(engine);
    auto* table = engine.CreateObject("Localisation")->AddComponent<Localisation>();
    table->DB = "localisation,en,fr,es\nskin.red,Red,Rouge,Rojo\nunlock.desc.skin,A new look.,Un nouveau look.,Un nuevo look.\n";
  }
  Unlock* unlock = engine.CreateObject("Unlock")->AddComponent<Unlock>();
  unlock->TransformRender = &engine.CreateObject("Render", &unlock->GetTransform())->GetTransform();
  unlock->TextDescription = engine.CreateObject("Description")->AddComponent<RectTransform>()->GetSceneObject().AddComponent<Text>();
  SceneObject* kept = engine.CreateObject("Kept");
  kept->SetActive(false);
  auto model = [&](const char* name) { return engine.CreateObject(name, &kept->GetTransform()); };
  MapsManager* maps = engine.CreateObject("Maps")->AddComponent<MapsManager>();
  maps->MapDescs = {{0, 1, {}, {}, model("Downtown"), {}}, {1, 2, {}, {}, model("Harbour"), {}}};
  Shop* shop = engine.CreateObject("Shop")->AddComponent<Shop>();
  shop->Items = {{model("Red"), 100, true, 4, "skin.red"}, {model("Blue"), 100, true, 5, ""}};
  // Everything owned; the last map and skin gained are Harbour and Blue.
  save->UnlockMap(1);
  save->AddSkin(4);
  save->AddSkin(5);
  ctx.Frame();

  auto shownFor = [&](const GrantedKey& key) {
    unlock->Hide();
    for (Transform* child : unlock->TransformRender->Children()) engine.Destroy(&child->GetSceneObject());
    ctx.Frame();
    gameplay->OnTriggerProgressionKeyUI(key);
    const std::vector<Transform*>& shown = unlock->TransformRender->Children();
    return unlock->IsShown() && !shown.empty() ? shown.back()->GetSceneObject().Name : std::string("nothing");
  };
  GrantedKey noMapLeft{2, 1};
  GrantedKey noSkinLeft{3, 2};
  GrantedKey gaveRed{3, 2};
  gaveRed.Skin = 4;
  GrantedKey gaveHarbour{2, 1};
  gaveHarbour.Map = 1;
  EXPECT_EQ(shownFor(noMapLeft), "nothing") << "no NEW MAP! for a map already unlocked";
  EXPECT_EQ(shownFor(noSkinLeft), "nothing") << "no NEW SKIN! for a skin already owned";
  EXPECT_EQ(shownFor(gaveRed), "Red") << "the skin the key gave, not the last one owned";
  EXPECT_EQ(unlock->TextDescription->GetText(), "Red\nA new look.") << "the pop-up names the skin";
  EXPECT_EQ(shownFor(gaveHarbour), "Harbour");
}
}  // namespace
