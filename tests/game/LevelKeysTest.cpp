// The game controller's level-key handlers, driven by a real level bar: the money key and the
// pulse of every level reached in the menu.
#include <gtest/gtest.h>

#include "game/Gameplay.h"
#include "platform/sdk/Haptics.h"
#include "progression/LevelBarFixture.h"

namespace {
class LevelKeysTest : public LevelBarTest {};

TEST_F(LevelKeysTest, AMoneyKeyPaysAThousandTimesTheLevelAfterTheWholeGain) {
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
TEST_F(LevelKeysTest, EveryLevelReachedPulsesInTheMenuButNotDuringAGame) {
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
