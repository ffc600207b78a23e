// The left-handed layout: the menu's side buttons and the blast button move to the other edge.
#include <gtest/gtest.h>

#include "audio/SoundSettings.h"
#include "common/ButtonId.h"
#include "content/GameScenes.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/ButtonIdentity.h"

// Runs the same checks once for each hand, with a new data directory and engine each time. The
// hand is applied before the scene loads, so the menu comes up with the choice already made.
TEST(LeftHandTest, TheSideButtonsAndTheBlastButtonSitAtTheEdgeOfTheChosenHand) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left-handed" : "right-handed");
    TempDataDir dir("left-hand");
    GameTestContext ctx;
    SoundSettings settings;
    settings.LeftHanded = left;
    settings.Apply();
    Engine& engine = ctx.GetEngine();
    GameScenes::AddAll(engine);
    engine.LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    UiSystem& ui = engine.Require<UiSystem>();
    float middle = static_cast<float>(Device::Screen().Width) * 0.5f;
    // A button counts as left when its centre is left of half the screen's width: on a screen 1280
    // wide, a centre at 600 is left and one at 640 is not.
    auto onLeft = [&](const RectTransform& rect) { return ui.ScreenBounds(rect).Center().x < middle; };
    for (ButtonId id : {ButtonId::Shop, ButtonId::Maps, ButtonId::Leaderboard}) {
      Button* button = FindButton(engine, id);
      ASSERT_NE(button, nullptr) << static_cast<int>(id);
      EXPECT_EQ(onLeft(*button->GetComponent<RectTransform>()), left) << static_cast<int>(id);
    }
    ASSERT_TRUE(Gameplay::Instance && Gameplay::Instance->EffectButton);
    EXPECT_EQ(onLeft(*Gameplay::Instance->EffectButton->GetComponent<RectTransform>()), left) << "the blast button";
    // The menu's toggle and the settings stay at the top right.
    Button* toggle = FindButton(engine, ButtonId::MenuToggle);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(onLeft(*toggle->GetComponent<RectTransform>()));
  }
  // The last pass applied the left hand, and that outlives its context; applying newly made
  // settings keeps it from reaching later tests in the process.
  SoundSettings().Apply();
}
