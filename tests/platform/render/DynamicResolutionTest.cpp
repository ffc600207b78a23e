#include <gtest/gtest.h>

#include "platform/render/DynamicResolution.h"

namespace {
constexpr double kBudget = 1.0 / 60.0;

// Feeds `windows` whole windows of frames of `seconds` each.
void Feed(DynamicResolution& resolution, double seconds, int windows) {
  for (int i = 0; i < windows * DynamicResolution::WindowFrames; ++i) resolution.AddFrame(seconds);
}
}  // namespace

TEST(DynamicResolutionTest, SlowFramesLowerTheScaleToTheFloorAndNoFurther) {
  DynamicResolution resolution;
  EXPECT_FLOAT_EQ(resolution.Scale(), 1.0f);
  // Answered within a few frames, by as much as the pixels need: 1.3 times the budget calls for
  // about 0.83 of each side, not the floor.
  for (int i = 0; i < DynamicResolution::LowerFrames - 1; ++i) resolution.AddFrame(kBudget * 1.3);
  EXPECT_FLOAT_EQ(resolution.Scale(), 1.0f);
  resolution.AddFrame(kBudget * 1.3);
  float first = resolution.Scale();
  EXPECT_LT(first, 1.0f);
  EXPECT_GT(first, 0.75f);
  // Frames that stay slow at the lower scale lower it again.
  for (int i = 0; i < DynamicResolution::LowerFrames; ++i) resolution.AddFrame(kBudget * 1.3);
  EXPECT_LT(resolution.Scale(), first);
  Feed(resolution, kBudget * 4, 10);
  EXPECT_FLOAT_EQ(resolution.Scale(), DynamicResolution::Floor);
  EXPECT_FLOAT_EQ(resolution.LowestScale(), DynamicResolution::Floor);
}

TEST(DynamicResolutionTest, FastFramesBringItBackStepByStepToFullScale) {
  DynamicResolution resolution;
  Feed(resolution, kBudget * 4, 10);
  Feed(resolution, kBudget * 0.4, DynamicResolution::RiseWindows);
  EXPECT_NEAR(resolution.Scale(), DynamicResolution::Floor + DynamicResolution::Step, 1e-5f);
  Feed(resolution, kBudget * 0.4, 100);
  EXPECT_FLOAT_EQ(resolution.Scale(), 1.0f);
}

// The floor is left only for frames well under its usual rise threshold: the step above it costs
// more than its pixels. Above the floor the usual threshold holds.
TEST(DynamicResolutionTest, FramesAtTheFloorMustBeQuickerToLeaveIt) {
  DynamicResolution resolution;
  Feed(resolution, kBudget * 4, 10);
  double between = (DynamicResolution::RiseShareFromFloor + DynamicResolution::RiseShare) / 2;
  Feed(resolution, kBudget * between, 10 * DynamicResolution::RiseWindows);
  EXPECT_FLOAT_EQ(resolution.Scale(), DynamicResolution::Floor);
  Feed(resolution, kBudget * DynamicResolution::RiseShareFromFloor * 0.9, DynamicResolution::RiseWindows);
  EXPECT_NEAR(resolution.Scale(), DynamicResolution::Floor + DynamicResolution::Step, 1e-5f);
  Feed(resolution, kBudget * between, DynamicResolution::RiseWindows);
  EXPECT_NEAR(resolution.Scale(), DynamicResolution::Floor + 2 * DynamicResolution::Step, 1e-5f);
}

// Frame times between the rise threshold and the budget, or one long frame among quick ones (a
// scene load), leave the scale where it is: no flicker.
TEST(DynamicResolutionTest, FramesNearTheBudgetOrASingleStallChangeNothing) {
  DynamicResolution resolution;
  Feed(resolution, kBudget * 1.5, 1);
  float held = resolution.Scale();
  for (int i = 0; i < 20; ++i) Feed(resolution, kBudget * (i % 2 ? 0.95 : 0.75), 1);
  EXPECT_FLOAT_EQ(resolution.Scale(), held);

  DynamicResolution quick;
  for (int i = 0; i < 10 * DynamicResolution::WindowFrames; ++i) quick.AddFrame(i % 15 == 3 ? 0.5 : kBudget * 0.8);
  EXPECT_FLOAT_EQ(quick.Scale(), 1.0f);
}

TEST(DynamicResolutionTest, OffOrFixedItIgnoresTheFrameTimes) {
  DynamicResolution off;
  off.SetEnabled(false);
  Feed(off, kBudget * 4, 10);
  EXPECT_FLOAT_EQ(off.Scale(), 1.0f);

  DynamicResolution fixed;
  fixed.Fix(0.7f);
  Feed(fixed, kBudget * 0.2, 10);
  EXPECT_FLOAT_EQ(fixed.Scale(), 0.7f);
  fixed.Fix(0.1f);
  EXPECT_FLOAT_EQ(fixed.Scale(), DynamicResolution::Floor);
  fixed.Fix(0);
  EXPECT_FLOAT_EQ(fixed.Scale(), 1.0f);
}
