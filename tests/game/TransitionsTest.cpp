/*
 * Drives the timed hand-overs between scenes and button sets: a start-up object that fades a logo
 * and then loads a map, a curtain that covers a reload, and buttons that slide in and out. Each
 * test builds its own GameTestContext, sets public fields, then moves time on with Simulate or
 * Frame and reads alpha, position or the active scene. Scene contents are made by the builders
 * given to AddScene, which run when a load happens, so pointers into a scene are captured from
 * inside the builder or looked up afterwards.
 */
#include <gtest/gtest.h>

#include "game/Boot.h"
#include "game/Controls.h"
#include "game/Gameplay.h"
#include "game/SceneChange.h"
#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"

namespace {
TEST(BootTest, TheFirstEntryForTheSavedMapWinsElseTheDefault) {
  GameTestContext ctx;
  Boot* boot = ctx.GetEngine().CreateObject("Boot")->AddComponent<Boot>();
  // Key 2 stands twice, so a saved 2 must give 3 from the earlier entry, not 5. Neither 9 nor 255
  // has an entry, and both fall back to 7.
  boot->MapDescs = {{0, 1}, {2, 3}, {2, 5}};
  boot->DefaultMapSceneIndex = 7;
  struct Case {
    uint8_t Saved;
    int32_t Scene;
  };
  for (Case c : {Case{0, 1}, Case{2, 3}, Case{9, 7}, Case{255, 7}}) EXPECT_EQ(boot->SceneIndexFor(c.Saved), c.Scene);
}

TEST(BootTest, TheLogoFadesInAndOutThenTheMapLoadsAfterDuration) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  CanvasGroup* logo = nullptr;
  engine.AddScene("boot", [&](Engine& e) {
    Boot* boot = e.CreateObject("Boot")->AddComponent<Boot>();
    logo = e.CreateObject("Logo")->AddComponent<CanvasGroup>();
    boot->LogoGroup = logo;
    boot->Duration = 2;
    boot->UIAlphaTransitionDuration = 0.5f;
    boot->DefaultMapSceneIndex = 1;
  });
  engine.AddScene("map", [](Engine& e) { e.CreateObject("Map"); });
  engine.LoadSceneNow(0);

  ctx.Simulate(0.5);
  ctx.Frame();  // the fade began at the first frame's start hooks
  EXPECT_NEAR(logo->GetAlpha(), 1.0f, 1e-4f);
  ctx.Simulate(1.0);
  EXPECT_NEAR(logo->GetAlpha(), 1.0f, 1e-4f) << "stays shown between the fades";
  // The waits add up to 0.5 + 1.0 + 0.43 = 1.93 s plus one frame, just short of the Duration of 2,
  // so the boot scene must still be active. The next 0.1 s crosses it.
  ctx.Simulate(0.43);
  EXPECT_EQ(engine.ActiveScene(), 0);
  ctx.Simulate(0.1);
  EXPECT_EQ(engine.ActiveScene(), 1) << "loaded once the logo has faded out, Duration after the start";
}

TEST(CurtainTest, TheCurtainIsOpaqueBeforeTheReloadIsAsked) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  int loads = 0;
  engine.AddScene("map", [&](Engine& e) {
    ++loads;
    SceneObject* curtain = e.CreateObject("Curtain");
    curtain->AddComponent<RectTransform>();
    curtain->AddComponent<UiImage>();
    SceneChange* change = curtain->AddComponent<SceneChange>();
    change->UITransitionDuration = 0.5f;
    Gameplay* gameplay = e.CreateObject("Gameplay")->AddComponent<Gameplay>();
    gameplay->SceneChangeRef = change;
    gameplay->WreckingBall = e.CreateObject("Ball");
    gameplay->GameCameraParent = &e.CreateObject("Rig")->GetTransform();
  });
  engine.LoadSceneNow(0);
  // This pointer belongs to the first build of the scene, so it may be read only until the reload
  // has run.
  UiImage* image = engine.FindComponents<UiImage>(true).front();
  ctx.Frame();
  EXPECT_NEAR(image->Alpha(), 1.0f, 0.05f) << "black when the scene opens";
  ctx.Simulate(0.6);
  EXPECT_FALSE(image->GetSceneObject().ActiveSelf()) << "switched off once faded out";

  Gameplay::Instance->LaunchReloadScene();
  EXPECT_TRUE(image->GetSceneObject().ActiveSelf());
  // Single frames let the alpha be read in the very frame the load becomes pending. The test on
  // loads ends the loop if the reload has already run, since nothing is pending then.
  while (!engine.SceneLoadPending() && loads == 1) {
    ctx.Frame();
    if (engine.SceneLoadPending()) {
      EXPECT_FLOAT_EQ(image->Alpha(), 1.0f);
    }
  }
  ctx.Frame();
  EXPECT_EQ(loads, 2);
}

TEST(ControlsTest, ButtonsSlideFromTheMiddleToTheirFirstRecordedPlaces) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  SceneObject* region = engine.CreateObject("Region");
  // While the region is inactive, adding Controls runs no hooks, so the fields and button places
  // are set before it first wakes.
  region->SetActive(false);
  SceneObject* parent = engine.CreateObject("Buttons", &region->GetTransform());
  RectTransform* buttons = parent->AddComponent<RectTransform>();
  RectTransform* left = engine.CreateObject("Left", &parent->GetTransform())->AddComponent<RectTransform>();
  RectTransform* right = engine.CreateObject("Right", &parent->GetTransform())->AddComponent<RectTransform>();
  left->SetAnchoredPosition3D({-40, 10, 0});
  right->SetAnchoredPosition3D({40, 10, 0});
  Controls* controls = region->AddComponent<Controls>();
  controls->ButtonsParent = buttons;
  controls->Buttons = {left, right};
  controls->UITransitionDuration = 0.5f;

  region->SetActive(true);
  EXPECT_EQ(left->AnchoredPosition3D(), Vector3(0, 10, 0)) << "starts from x = 0";
  ctx.Simulate(0.6);
  EXPECT_EQ(left->AnchoredPosition3D(), Vector3(-40, 10, 0));
  EXPECT_EQ(right->AnchoredPosition3D(), Vector3(40, 10, 0));

  controls->SetEnabled(false);
  // Half of the 0.5 s slide: the parent must still be active. Another 0.35 s makes 0.6 s and
  // passes its end.
  ctx.Simulate(0.25);
  EXPECT_TRUE(parent->ActiveSelf()) << "hidden only once the first slide is over";
  ctx.Simulate(0.35);
  EXPECT_FALSE(parent->ActiveSelf());
  EXPECT_EQ(right->AnchoredPosition3D(), Vector3(0, 10, 0));

  // The buttons now stand at x = 0, so recording their places again here would leave them in the
  // middle.
  controls->SetEnabled(true);
  EXPECT_TRUE(parent->ActiveSelf());
  ctx.Simulate(0.6);
  EXPECT_EQ(right->AnchoredPosition3D(), Vector3(40, 10, 0)) << "the first recording is kept";
}
}  // namespace
