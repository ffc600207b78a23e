// The built-in player with the texts in French and every button's object, its children and its
// labels renamed: it taps by identifier, so it still switches to an unlocked map, buys an upgrade
// and a skin, dismisses the pop-up, plays the game and takes its reward, through every stage a
// screenshot can wait for on the way.
#include "app/AutoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collection/MapsManager.h"
#include "content/GameScenes.h"
#include "content/ServicesContent.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/sdk/LocalAdPlayer.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/SdkCallbacks.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
class AutoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdkCallbacks::Clear();
    _previousServices = GameServicesPlatform::SetPackage(
        std::make_unique<LocalGameServices>(LocalSignIn::Accept, data.File(LocalLeaderboard::FileName)));
    _previousAds = Advertisement::SetSdk(
        std::make_unique<LocalAdPlayer>(LocalAdMode::Local, ServicesContent::LocalPlacements(ServicesContent::Data())));
    _previousLanguage = Device::SystemLanguage();
    Device::SetSystemLanguage("fr");
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
  }

  void TearDown() override {
    SdkCallbacks::Clear();
    Device::SetSystemLanguage(_previousLanguage);
    Advertisement::SetSdk(std::move(_previousAds));
    GameServicesPlatform::SetPackage(std::move(_previousServices));
  }

  Engine& engine() { return ctx.GetEngine(); }

  // Every button's object and everything under it gets another name, and its labels another text.
  void Disguise() {
    for (Button* button : engine().FindComponents<Button>(true)) Disguise(button->GetTransform());
  }
  void Disguise(Transform& transform) {
    SceneObject& object = transform.GetSceneObject();
    object.Name = "Renamed " + std::to_string(_renamed++);
    if (Text* text = object.GetComponent<Text>()) text->SetText("?");
    if (auto* key = object.GetComponent<LocalisationStatic>()) engine().Destroy(key);
    for (Transform* child : transform.Children()) Disguise(*child);
  }

  TempDataDir data{"autoplayer"};
  GameTestContext ctx;

 private:
  int _renamed = 0;
  std::string _previousLanguage;
  std::unique_ptr<GameServicesPackage> _previousServices;
  std::unique_ptr<AdsSdk> _previousAds;
};

TEST_F(AutoPlayerTest, WithEveryButtonRenamedAndRelabelledThePlayerStillReachesEveryStage) {
  ASSERT_EQ(Localisation::Current()->CurrentLang(), "fr");
  SaveManager& save = *SaveManager::Instance;
  ASSERT_GE(MapsManager::Instance->MapDescs.size(), 2u);
  uint8_t unlocked = MapsManager::Instance->MapDescs[1].SaveValue;
  save.UnlockMap(unlocked);
  save.SetMoney(1000000);
  int skinsBefore = save.GetSkinCount();

  AutoPlayer player(engine());
  std::set<std::string> stages;
  Ref<Gameplay> game;
  // The first scene switches to the unlocked map; the game there ends with a reward, which reloads it.
  int scenes = 0;
  constexpr int kFrameLimit = 3 * 120 * 60;
  for (int frame = 0; frame < kFrameLimit && !(scenes == 3 && player.CurrentStage() == "menu"); ++frame) {
    if (Gameplay::Instance.Get() != game.Get()) {
      game = Gameplay::Instance;
      player.Reset();
      Disguise();
      ++scenes;
    }
    player.BeforeFrame();
    ctx.Frame();
    stages.insert(player.CurrentStage());
  }

  for (const char* stage : {"menu", "maps", "upgrades", "shop", "unlock", "launch", "roll", "crash", "end", "reward",
                            "levelbar"}) {
    EXPECT_TRUE(stages.count(stage)) << "never reached " << stage;
  }
  EXPECT_EQ(scenes, 3) << "a map switch and a reward each load a scene";
  EXPECT_EQ(save.Map(), unlocked) << "the map was tapped";
  EXPECT_GT(save.GetSkinCount(), skinsBefore) << "a skin was bought";
  int levels = 0;
  for (int i = 0; i < save.GetUpgradeCount(); ++i) levels += save.GetUpgradeLvl(i);
  EXPECT_GT(levels, 0) << "an upgrade was bought";
}
// The player fires the blast with the button, like a person, late in the crash's countdown and with
// vehicles in reach; "blast" follows "end" once 0.3 s of game time have passed. Without the goal
// the first game ends without it (the player blasts in every other game, from the second). The
// reward screen comes 2 to 3 real seconds after the blast.
TEST_F(AutoPlayerTest, TheBlastIsPressedLateInTheCrashAndItsStageFollowsTheEnd) {
  for (bool goal : {true, false}) {
    SCOPED_TRACE(goal ? "goal blast" : "no goal");
    if (!goal) {
      engine().LoadSceneNow(GameScenes::DowntownScene);
    }
    AutoPlayer player(engine(), goal ? "blast" : "");
    Ref<Gameplay> game = Gameplay::Instance;
    player.Reset();
    float progressAtEnd = 0;
    std::vector<std::string> order;
    float endTime = -1;
    float blastStageTime = -1;
    float endRealTime = -1, rewardRealTime = -1;
    for (int frame = 0; frame < 120 * 60 && player.CurrentStage() != "reward"; ++frame) {
      player.BeforeFrame();
      if (game->CurrentPhase() == Phase::Crash) progressAtEnd = game->GetCrashCurrentProgressRatio();
      ctx.Frame();
      if (order.empty() || order.back() != player.CurrentStage()) order.push_back(player.CurrentStage());
      if (player.CurrentStage() == "end" && endTime < 0) endTime = Time::GameTime();
      if (player.CurrentStage() == "blast" && blastStageTime < 0) blastStageTime = Time::GameTime();
      if (player.CurrentStage() == "end" && endRealTime < 0) endRealTime = Time::RealTime();
      if (player.CurrentStage() == "reward") rewardRealTime = Time::RealTime();
    }
    ASSERT_EQ(game.Get(), Gameplay::Instance.Get());
    EXPECT_EQ(game->EffectTriggered(), goal);
    if (!goal) {
      EXPECT_LT(blastStageTime, 0);
      continue;
    }
    EXPECT_GE(progressAtEnd, 0.75f) << "the crash played out first";
    EXPECT_LT(progressAtEnd, 1.0f) << "the blast, not the countdown, ended the game";
    EXPECT_FALSE(game->HitVehicles().empty());
    auto at = [&](const char* stage) { return std::find(order.begin(), order.end(), stage) - order.begin(); };
    EXPECT_LT(at("crash"), at("end"));
    EXPECT_LT(at("end"), at("blast"));
    EXPECT_LT(at("blast"), at("reward"));
    EXPECT_NEAR(blastStageTime - endTime, 0.3f, 0.02f);
    // The thrown vehicles stay in view before the reward screen comes up.
    EXPECT_GE(rewardRealTime - endRealTime, 2.0f);
    EXPECT_LE(rewardRealTime - endRealTime, 3.0f);
  }
}
}  // namespace
