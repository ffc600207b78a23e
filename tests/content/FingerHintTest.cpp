// The drag hint: the hand pulls down from the ball while the hint is on, and the hint teaches the
// first presses of a run only.
#include <gtest/gtest.h>

#include "content/FingerHint.h"
#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "support/GameTestContext.h"

namespace {
class FingerHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FingerHint::ResetRun();
    Engine& engine = ctx.GetEngine();
    {
      DeferredCreation batch(engine);
      SceneObject* root = engine.CreateObject("Finger Hint");
      root->AddComponent<RectTransform>();
      group = root->AddComponent<CanvasGroup>();
      animator = root->AddComponent<Animator>();
      hint = root->AddComponent<FingerHint>();
      SceneObject* hand = engine.CreateObject("Hand", &root->GetTransform());
      hint->Hand = hand->AddComponent<RectTransform>();
      hint->Hand->SetAnchoredPosition({0, -50});
      hand->AddComponent<UiImage>();
    }
    ctx.Frame();
  }
  void TearDown() override { FingerHint::ResetRun(); }

  GameTestContext ctx;
  CanvasGroup* group = nullptr;
  Animator* animator = nullptr;
  FingerHint* hint = nullptr;
};

TEST_F(FingerHintTest, TheHandPullsDownFromTheBallWhileOnAndTheHintStopsAfterTheFirstPresses) {
  animator->SetBool("Enabled", true);
  EXPECT_TRUE(hint->IsShown());
  EXPECT_FLOAT_EQ(group->Alpha, 1);
  ctx.Simulate(hint->Period * 0.4);  // in the pull
  float y = hint->Hand->AnchoredPosition().y;
  EXPECT_LT(y, -50 - hint->DragDistance * 0.3f) << "the hand has pulled well down";
  EXPECT_GT(y, -50 - hint->DragDistance);

  for (int press = 0; press < hint->ShowForPresses; ++press) {
    animator->SetBool("Enabled", false);  // the ball was pressed
    EXPECT_FALSE(hint->IsShown());
    EXPECT_FLOAT_EQ(group->Alpha, 0);
    animator->SetBool("Enabled", true);  // the next game's ball waits
  }
  EXPECT_FALSE(hint->IsShown()) << "a player who has pressed the ball that often needs no hint";
  EXPECT_FLOAT_EQ(group->Alpha, 0);
}
}  // namespace
