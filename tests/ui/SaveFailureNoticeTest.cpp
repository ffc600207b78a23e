// The notice that progress cannot be saved: shown once per scene with the reason, faded in real
// time, and never shown while saves succeed.
#include "ui/SaveFailureNotice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "economy/Economy.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
class SaveFailureNoticeTest : public ::testing::Test {
 protected:
  void Build() {
    Engine& engine = ctx.GetEngine();
    DeferredCreation batch(engine);
    engine.CreateObject("Economy")->AddComponent<Economy>();
    save = engine.CreateObject("Save Manager")->AddComponent<SaveManager>();
    SceneObject* object = engine.CreateObject("Notice");
    notice = object->AddComponent<SaveFailureNotice>();
    notice->Group = object->AddComponent<CanvasGroup>();
    notice->Label = engine.CreateObject("Label", &object->GetTransform())->AddComponent<Text>();
  }
  // The data directory becomes a path under a plain file: every write fails with "Not a directory".
  void MakeUnwritable() {
    std::ofstream(data.File("plain")) << "x";
    Device::SetPersistentDataPath(data.File("plain/sub"));
  }

  LogCapture log;  // the failed writes' error lines are expected here
  TempDataDir data{"notice"};
  GameTestContext ctx;
  SaveManager* save = nullptr;
  SaveFailureNotice* notice = nullptr;
};

TEST_F(SaveFailureNoticeTest, AFailedSaveShowsTheReasonOnceThenFadesWithoutTakingPresses) {
  Build();
  ctx.Frame();
  EXPECT_EQ(notice->Group->GetAlpha(), 0);
  EXPECT_FALSE(notice->Group->BlocksRaycasts);

  MakeUnwritable();
  EXPECT_FALSE(save->Save());
  EXPECT_EQ(save->LastSaveFailure(), "Not a directory");
  ctx.Frame();
  EXPECT_EQ(notice->Label->GetText(), "progress cannot be saved: Not a directory");
  EXPECT_EQ(notice->Group->GetAlpha(), 1);
  ctx.Simulate(notice->ShowDuration + notice->FadeDuration + 0.1);
  EXPECT_EQ(notice->Group->GetAlpha(), 0);

  EXPECT_FALSE(save->Save());
  ctx.Simulate(1);
  EXPECT_EQ(notice->Group->GetAlpha(), 0) << "once per scene";
}

TEST_F(SaveFailureNoticeTest, SuccessfulSavesShowNothingAndASaveThatWorksAgainClearsTheReason) {
  Build();
  ctx.Frame();
  EXPECT_TRUE(save->Save());
  ctx.Simulate(1);
  EXPECT_FALSE(notice->WasShown());

  std::string good = data.Path();
  MakeUnwritable();
  EXPECT_FALSE(save->Save());
  EXPECT_EQ(save->FailedSaveCount(), 1);
  Device::SetPersistentDataPath(good);
  EXPECT_TRUE(save->Save());
  EXPECT_EQ(save->LastSaveFailure(), "");
}
}  // namespace
