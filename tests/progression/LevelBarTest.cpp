// The level bar: keys, fills, bumps, bursts and slides on a stepped clock; the key callback order;
// the experience hand-over; the controller's money key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/MainManager.h"
#include "progression/Progression.h"
#include "progression/ProgressionKey.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"

namespace {
using Desc = Progression::RewardDesc;

Desc Reward(int32_t priority, int32_t position, bool isPattern, int32_t value, std::string text) {
  Desc desc;
  desc.Priority = priority;
  desc.Position = position;
  desc.IsPattern = isPattern;
  desc.Value = value;
  desc.UIString = std::move(text);
  return desc;
}

// 100 XP per level; bar 100 units wide, player key at 10 (fill starts at 0.1), keys from 0.4 by 0.2.
// One level's fill takes 1 s; bursts 0.3 s, slides 0.2 s with 0.05 s steps.
class LevelBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rollcrash-levelbar-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _dir = pattern;
    Device::SetPersistentDataPath(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }

  // Builds the bar the way a scene builder does; `savedXp` is the save's XP before the scene starts;
  // a hand-over, when given, is stored before the scene's creation hooks run.
  Progression& Build(int32_t maxLvl, int32_t savedXp, std::vector<Desc> descs = {}) {
    Engine& engine = ctx.GetEngine();
    engine.BeginDeferredCreation();
    save = engine.CreateObject("Save")->AddComponent<SaveManager>();
    manager = engine.CreateObject("Main Manager")->AddComponent<MainManager>();
    Progression* p = engine.CreateObject("Progression")->AddComponent<Progression>();
    p->MaxLvl = maxLvl;
    p->XpPerLvlMinValue = p->XpPerLvlMaxValue = 100;
    if (descs.empty()) {
      // Level index i carries reward value 10 + i, so callbacks name their level.
      for (int32_t i = 0; i < maxLvl; ++i) descs.push_back(Reward(0, i, false, 10 + i, "k" + std::to_string(i)));
      descs.push_back(Reward(9, -1, false, 0, ""));
    }
    p->RewardDescs = std::move(descs);

    SceneObject* parent = engine.CreateObject("Level Bar");
    parent->AddComponent<RectTransform>()->SetAnchoredPosition({0, -200});
    p->ProgressionParent = parent->GetComponent<RectTransform>();
    SceneObject* fill = engine.CreateObject("Fill", &parent->GetTransform());
    p->ImageProgress = fill->AddComponent<UiImage>();
    SceneObject* pad = engine.CreateObject("Right Pad", &parent->GetTransform());
    pad->GetTransform().SetLocalPosition({100, 0, 0});
    p->RightPad = &pad->GetTransform();

    SceneObject* key = engine.CreateObject("Player Key", &parent->GetTransform());
    key->GetTransform().SetLocalPosition({10, 5, 0});
    ProgressionKey* k = key->AddComponent<ProgressionKey>();
    k->CanvasGroupKey = key->AddComponent<CanvasGroup>();
    k->TextLvl = engine.CreateObject("Level", &key->GetTransform())->AddComponent<Text>();
    k->ImageKey = engine.CreateObject("Picture", &key->GetTransform())->AddComponent<UiImage>();
    k->TextKey = engine.CreateObject("Label", &key->GetTransform())->AddComponent<Text>();
    p->ProgressionKeyPlayer = k;
    keys = &engine.CreateObject("Keys", &parent->GetTransform())->GetTransform();
    p->ProgressionKeyParent = keys;

    p->ImageProgressPerLvlDuration = 1;
    p->TextCurrentLvlUpdateDuration = 0.1f;
    p->TextCurrentLvlUpdateAmplitude = 1.5f;
    p->NextProgressionKeyCount = 3;
    p->NextProgressionKeyX0 = 0.4f;
    p->NextProgressionKeyDx = 0.2f;
    p->NextProgressionKeySlideDuration = 0.2f;
    p->NextProgressionKeySlideOffset = 0.05f;
    p->TriggeredProgressionKeyDuration = 0.3f;
    p->TriggeredProgressionKeyAmplitude = 2;
    engine.EndDeferredCreation();
    save->SetXP(savedXp);
    p->SetOnTriggerProgressionKeyUICallback([this](int32_t value) { ui.push_back(value); });
    p->SetOnTriggerProgressionKeyCallback([this](int32_t value) { granted.push_back(value); });
    return *p;
  }

  std::string PlayerLevel(Progression& p) const { return p.ProgressionKeyPlayer->TextLvl->GetText(); }

  struct KeyView {
    std::string Level;
    float X;
    float Alpha;
  };
  // Next-level keys in sibling order (farthest first), the bursting ones left out.
  std::vector<KeyView> Keys() const {
    std::vector<KeyView> views;
    for (Transform* child : keys->Children()) {
      ProgressionKey* key = child->GetSceneObject().GetComponent<ProgressionKey>();
      if (key->CanvasGroupKey->GetAlpha() == 0) continue;
      views.push_back({key->TextLvl->GetText(), child->LocalPosition().x, key->CanvasGroupKey->GetAlpha()});
    }
    return views;
  }
  static std::vector<std::string> Levels(const std::vector<KeyView>& views) {
    std::vector<std::string> levels;
    for (const KeyView& v : views) levels.push_back(v.Level);
    return levels;
  }

  std::string _dir;
  GameTestContext ctx;
  SaveManager* save = nullptr;
  MainManager* manager = nullptr;
  Transform* keys = nullptr;
  std::vector<int32_t> ui;
  std::vector<int32_t> granted;
};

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

TEST_F(LevelBarTest, ProcessProgressionKeysCallsTheKeyCallbackPerLevelInOrder) {
  Progression& p = Build(8, 0);
  p.ProcessProgressionKeys(250, 520);  // level index 2 -> 5
  EXPECT_EQ(granted, (std::vector<int32_t>{13, 14, 15}));
  EXPECT_TRUE(ui.empty()) << "nothing is shown";
  granted.clear();
  p.ProcessProgressionKeys(250, 290);
  EXPECT_TRUE(granted.empty());
  // Crossing the last threshold (level index 8 = MaxLvl) grants nothing more.
  p.ProcessProgressionKeys(650, 5000);
  EXPECT_EQ(granted, (std::vector<int32_t>{17}));
}

TEST_F(LevelBarTest, AHandOverIsConsumedOnceAndCallsTheKeyCallbackWhenStored) {
  Progression& p = Build(10, 350);
  manager->SetXPOldNew(150, 350);
  EXPECT_EQ(granted, (std::vector<int32_t>{12, 13}));
  ctx.Frame();  // start takes the hand-over
  EXPECT_TRUE(p.IsAnimating());
  int32_t oldXp = 0, newXp = 0;
  manager->ConsumeXPOldNew(oldXp, newXp);
  EXPECT_EQ(oldXp, -1);
  EXPECT_EQ(newXp, -1);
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
  EXPECT_EQ(granted, (std::vector<int32_t>{13}));
  EXPECT_EQ(ui, (std::vector<int32_t>{13}));
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_FLOAT_EQ(p.DisplayedRatio(), 1);
  EXPECT_EQ(PlayerLevel(p), "4");
}

TEST_F(LevelBarTest, AMoneyKeyPaysAThousandTimesTheLevelAfterTheWholeGain) {
  // Money keys (value 3) on every level index divisible by 5; others carry nothing (0).
  Progression& p = Build(20, 0, {Reward(0, 5, true, 3, "$"), Reward(1, -1, false, 0, "")});
  Engine& engine = ctx.GetEngine();
  SceneObject* holder = engine.CreateObject("Gameplay");
  holder->SetActive(false);  // only its level-key handlers are used here
  Gameplay* gameplay = holder->AddComponent<Gameplay>();
  p.SetOnTriggerProgressionKeyUICallback([gameplay](int32_t value) { gameplay->OnTriggerProgressionKeyUI(value); });

  save->SetMoney(100);
  save->SetXP(650);  // level index 6 after the gain
  manager->SetXPOldNew(350, 650);
  ctx.Frame();
  ctx.Simulate(5);
  EXPECT_FALSE(p.IsAnimating());
  EXPECT_EQ(save->Money(), 100 + 6000) << "level index 5's key pays for level index 6";
  EXPECT_TRUE(save->Load());
  EXPECT_EQ(save->Money(), 6100) << "saved";
}
TEST_F(LevelBarTest, EveryLevelReachedPulsesInTheMenuButNotDuringAGame) {
  ScopedRecordingHaptics haptics;
  Progression& p = Build(10, 0);
  (void)p;
  SceneObject* holder = ctx.GetEngine().CreateObject("Gameplay");
  holder->SetActive(false);
  Gameplay* gameplay = holder->AddComponent<Gameplay>();
  gameplay->OnTriggerProgressionKeyUI(0);  // a level without reward
  gameplay->OnTriggerProgressionKeyUI(7);  // a value nothing handles
  EXPECT_EQ(haptics.Recorder().Calls, (std::vector<std::string>{"pulse 25", "pulse 25"}));
  gameplay->SetIsInGameplay(true);
  gameplay->OnTriggerProgressionKeyUI(0);
  EXPECT_EQ(haptics.Recorder().Calls.size(), 2u);
  EXPECT_EQ(save->Money(), 0);
}
}  // namespace
