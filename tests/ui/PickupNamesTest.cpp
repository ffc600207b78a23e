// The pick-up names: each kind is named the first time it is taken in the run and never again,
// across scenes, with its own symbol beside the name; the name leaves after its hold.
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "support/GameTestContext.h"
#include "ui/PickupNames.h"

namespace {
// Checks which pick-ups the pop-up announces and when it leaves the screen. The kinds already
// named are kept outside any one PickupNames object, so ResetRun runs before and after each test
// to keep names from leaking between tests. Scene() builds and starts a pop-up; the test feeds it
// OnTaken, whose result tells whether that kind was named, and moves time on through ctx.
class PickupNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { PickupNames::ResetRun(); }
  void TearDown() override { PickupNames::ResetRun(); }

  // A scene's pop-up, started.
  PickupNames* Scene() {
    Engine& engine = ctx.GetEngine();
    PickupNames* names = nullptr;
    {
      DeferredCreation batch(engine);
      names = engine.CreateObject("Pick-up Names")->AddComponent<PickupNames>();
      SceneObject* popup = engine.CreateObject("Popup");
      names->Popup = popup->AddComponent<RectTransform>();
      popup->AddComponent<CanvasGroup>();
      SceneObject* label = engine.CreateObject("Label", &popup->GetTransform());
      label->AddComponent<RectTransform>();
      names->Label = label->AddComponent<Text>();
      names->Names = {"BIGGER", "SPEED", "MAGNET", "SPIKES", "MULTIPLY"};
      SceneObject* symbol = engine.CreateObject("Symbol", &popup->GetTransform());
      symbol->AddComponent<RectTransform>();
      names->Symbol = symbol->AddComponent<UiImage>();
      // Each kind gets a circle of a different size, 8 for the first, 9 for the next, so that
      // comparing SpriteRef tells the symbols apart.
      for (size_t i = 0; i < names->Symbols.size(); ++i) names->Symbols[i] = SpritePainter::Circle(8 + static_cast<int>(i));
    }
    ctx.Frame();
    return names;
  }

  GameTestContext ctx;
};

TEST_F(PickupNamesTest, EachKindIsNamedOnceInTheRunEvenInALaterScene) {
  PickupNames* first = Scene();
  EXPECT_FALSE(first->Popup->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(first->OnTaken(BonusType::Magnet));
  EXPECT_EQ(first->Label->GetText(), "MAGNET");
  EXPECT_EQ(first->Symbol->SpriteRef, first->Symbols[static_cast<size_t>(BonusType::Magnet)]);
  EXPECT_TRUE(first->Popup->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(first->OnTaken(BonusType::Magnet)) << "a second magnet is not named";
  EXPECT_TRUE(first->OnTaken(BonusType::Size)) << "another kind is";
  EXPECT_EQ(first->Label->GetText(), "BIGGER");
  EXPECT_EQ(first->Symbol->SpriteRef, first->Symbols[static_cast<size_t>(BonusType::Size)]);

  // All three phases are waited out, with 0.1 s to spare so that rounding of the frame times
  // cannot leave the fade unfinished.
  ctx.Simulate(first->PopDuration + first->HoldDuration + first->FadeDuration + 0.1);
  EXPECT_FALSE(first->IsShown());
  EXPECT_FALSE(first->Popup->GetSceneObject().ActiveSelf());

  // The frame lets the destruction take effect before a second pop-up is built; only the record of
  // named kinds carries over.
  Destroy(&first->GetSceneObject());
  ctx.Frame();
  PickupNames* later = Scene();
  EXPECT_FALSE(later->OnTaken(BonusType::Size)) << "named in an earlier scene of the run";
  EXPECT_FALSE(later->Popup->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(later->OnTaken(BonusType::Spikes));
  EXPECT_TRUE(PickupNames::Named(BonusType::Spikes));
  EXPECT_FALSE(PickupNames::Named(BonusType::Speed));
}
}  // namespace
