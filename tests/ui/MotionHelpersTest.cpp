// The UI motion helpers: reading a shown value and zeroing it, the scale pulse with and without a
// delay, the countdown's interpolation, the activation helper.
#include <gtest/gtest.h>

#include "platform/time/GameClock.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "support/GameTestContext.h"
#include "ui/Countdown.h"
#include "ui/SceneObjectController.h"
#include "ui/TweenUtils.h"
#include "ui/UIScaleUpDown.h"

namespace {
// Each test builds its own engine context, puts a UI component on a fresh object, advances frames
// and compares the resulting scale, colour, position or active flag. Rect makes the object, Pulse
// adds a scale pulse with known settings, and FramesScaledUp steps the clock to measure how long
// that pulse is away from rest. The countdown test drives the same pulse through a second
// component, which rewrites its scale, duration and delay from a progress value.
RectTransform* Rect(GameTestContext& context, const std::string& name) {
  return context.GetEngine().CreateObject(name)->AddComponent<RectTransform>();
}

// Sets a linear pulse from 1 to 2 in x and y, 0.25 s each way, so a full pulse lasts 0.5 s. No
// frame is run here: callers can still change the settings before the pulse starts.
UIScaleUpDown* Pulse(GameTestContext& context, float delay) {
  auto* pulse = Rect(context, "Pulse")->GetSceneObject().AddComponent<UIScaleUpDown>();
  pulse->Scale = {2, 2, 1};
  pulse->AnimDuration = 0.25f;
  pulse->DelayBetweenAnim = delay;
  pulse->TweenType = Ease::Linear;
  return pulse;
}

// Frames of the next `seconds` at which the pulse's object is scaled up.
int FramesScaledUp(GameTestContext& context, const UIScaleUpDown& pulse, double seconds) {
  int frames = 0;
  double end = Time::GameTime() + seconds;
  // The small margin keeps rounding in the summed frame times from adding one frame too many.
  while (Time::GameTime() < end - 1e-6) {
    context.Frame();
    // The threshold sits just above 1 so that rounding at the resting scale is not counted.
    if (pulse.GetTransform().LocalScale().x > 1.01f) ++frames;
  }
  return frames;
}
}  // namespace

TEST(TweenUtilsTest, ReadsTheShownValueAndZeroesIt) {
  GameTestContext context;
  RectTransform* rect = Rect(context, "Panel");
  rect->SetAnchoredPosition3D({40, 10, 0});
  // The three flags choose which of x, y and z become zero; the returned position is always the
  // full one from before.
  EXPECT_EQ(TweenUtils::GetPositionAndSetZero(*rect, true, false, false), Vector3(40, 10, 0));
  EXPECT_EQ(rect->AnchoredPosition3D(), Vector3(0, 10, 0));
  rect->SetAnchoredPosition3D({40, 10, 5});
  EXPECT_EQ(TweenUtils::GetPositionAndSetZero(*rect, false, true, true), Vector3(40, 10, 5));
  EXPECT_EQ(rect->AnchoredPosition3D(), Vector3(40, 0, 0));

  UiImage* image = rect->GetSceneObject().AddComponent<UiImage>();
  image->SetColor({1, 1, 1, 0.5f});
  EXPECT_FLOAT_EQ(TweenUtils::GetAlphaAndSetZero(*image), 0.5f);
  // Only alpha is cleared, the colour channels keep their values.
  EXPECT_EQ(image->GetColor(), Color(1, 1, 1, 0));

  rect->GetTransform().SetLocalScale({2, 3, 4});
  EXPECT_EQ(TweenUtils::GetScaleAndSetZero(rect->GetTransform()), Vector3(2, 3, 4));
  EXPECT_EQ(rect->GetTransform().LocalScale(), Vector3::Zero());
}

TEST(UIScaleUpDownTest, PulsesContinuouslyWithoutADelayAndOncePerIntervalWithOne) {
  GameTestContext context;
  UIScaleUpDown* continuous = Pulse(context, 0);
  context.Frame();
  EXPECT_GT(FramesScaledUp(context, *continuous, 2), 110) << "almost always away from 1";

  GameTestContext delayed;
  UIScaleUpDown* pulse = Pulse(delayed, 1);
  delayed.Frame();
  // Each pulse takes 0.5 s there and back, once a second.
  int up = FramesScaledUp(delayed, *pulse, 3);
  // Three pulses of 0.5 s fill half of the 3 s. At 60 frames a second that is 90 frames, less the
  // few where the scale is close to 1.
  EXPECT_GT(up, 75);
  EXPECT_LT(up, 95);
}

TEST(UIScaleUpDownTest, StaysStillOnceDisabledEvenWhenEnabledAgain) {
  for (float delay : {0.0f, 1.0f}) {
    SCOPED_TRACE(delay);
    GameTestContext context;
    UIScaleUpDown* pulse = Pulse(context, delay);
    context.Simulate(0.1);
    pulse->GetSceneObject().SetActive(false);
    pulse->GetSceneObject().SetActive(true);
    // Taken after both switches, so it is whatever scale the disabling left, even in mid-pulse.
    // The 3 s that follow would span several pulses if enabling restarted them.
    Vector3 held = pulse->GetTransform().LocalScale();
    context.Simulate(3);
    EXPECT_EQ(pulse->GetTransform().LocalScale(), held);
  }
}

TEST(CountdownTest, FollowsTheCrashProgressClampedToItsEnds) {
  struct Case {
    float Progress;
    Color Colour;
    float Scale, Duration, Delay;
  };
  // Base pulse: scale 2, 0.5 s, every 1 s; ratios: scale 1 -> 1.5, duration 1 -> 0.5, delay 1 -> 0.2.
  const Case cases[] = {
      {-1, {1, 1, 0, 1}, 2, 0.5f, 1},
      {0, {1, 1, 0, 1}, 2, 0.5f, 1},
      {0.5f, {1, 0.5f, 0, 1}, 2.5f, 0.375f, 0.6f},
      {1, {1, 0, 0, 1}, 3, 0.25f, 0.2f},
      {4, {1, 0, 0, 1}, 3, 0.25f, 0.2f},
  };
  // At progress 0.5 each ratio is half-way from 1 to its end: scale 2 * 1.25 = 2.5, duration 0.5 *
  // 0.75 = 0.375, delay 1 * 0.6 = 0.6. Progress -1 and 4 give the same results as 0 and 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Progress);
    GameTestContext context;
    UIScaleUpDown* pulse = Pulse(context, 1);
    // Replaces the helper's 0.25 s with the base duration the table is computed from.
    pulse->AnimDuration = 0.5f;
    RectTransform* ring = Rect(context, "Ring");
    UiImage* image = ring->GetSceneObject().AddComponent<UiImage>();
    Countdown* countdown = ring->GetSceneObject().AddComponent<Countdown>();
    countdown->UIScaleUpDownRef = pulse;
    countdown->StartColor = {1, 1, 0, 1};
    countdown->EndColor = {1, 0, 0, 1};
    countdown->EndScaleRatio = 1.5f;
    countdown->EndDurationRatio = 0.5f;
    countdown->EndDelayRatio = 0.2f;
    float progress = c.Progress;
    // Progress is pulled through a callback, so the countdown needs no game objects behind it
    // here.
    countdown->Progress = [&progress] { return progress; };
    context.Frame();
    EXPECT_EQ(image->GetColor(), c.Colour);
    // The base scale is {2, 2, 1}, so z stays half of x: 2.5 goes with 1.25.
    EXPECT_EQ(pulse->CurrentScaleTarget(), Vector3(c.Scale, c.Scale, c.Scale / 2)) << "z scales with the rest";
    EXPECT_FLOAT_EQ(pulse->CurrentDuration(), c.Duration);
    EXPECT_FLOAT_EQ(pulse->CurrentDelay(), c.Delay);
  }
}

TEST(SceneObjectControllerTest, SwitchesItsObjectAndItsListByIndex) {
  GameTestContext context;
  Engine& engine = context.GetEngine();
  auto* controller = engine.CreateObject("Controls")->AddComponent<SceneObjectController>();
  SceneObject* a = engine.CreateObject("A");
  controller->SceneObjects = {a};
  controller->DisableSceneObjectIndex(0);
  EXPECT_FALSE(a->ActiveSelf());
  controller->EnableSceneObjectIndex(0);
  EXPECT_TRUE(a->ActiveSelf());
  controller->DisableSceneObjectIndex(5);  // nothing there: nothing happens
  // The indexed calls act on the list, these two on the controller's own object. Enable has to
  // work while that object is inactive.
  controller->Disable();
  EXPECT_FALSE(controller->GetSceneObject().ActiveSelf());
  controller->Enable();
  EXPECT_TRUE(controller->GetSceneObject().ActiveSelf());
}
