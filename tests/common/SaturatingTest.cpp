/*
 * Runs tables of inputs through the saturating sum and the float truncation, whose results must
 * stop at the int32 limits instead of wrapping.
 */
#include "common/Saturating.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {
TEST(Saturating, SumsAreHeldAtBothLimits) {
  struct Case {
    int32_t A;
    int64_t B;
    int32_t Sum;
  };
  // 2147483600 + 200 would pass 2147483647, so it stays there. The rows with INT64 limits would
  // overflow even a 64-bit sum.
  const Case cases[] = {
      {2147483600, 200, INT32_MAX},       {INT32_MAX, 0, INT32_MAX},          {INT32_MAX, INT64_MAX, INT32_MAX},
      {INT32_MIN + 10, -11, INT32_MIN},   {INT32_MIN, INT64_MIN, INT32_MIN},  {INT32_MAX, -1, INT32_MAX - 1},
      {-5, 7, 2},                         {0, int64_t{INT32_MAX} + 1, INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
}

TEST(Saturating, FloatAmountsTruncateTowardZeroWithinTheBounds) {
  struct Case {
    float Value;
    int32_t Truncated;
  };
  // A plain cast is undefined for 3e9, the infinities and NAN.
  const Case cases[] = {{2.9f, 2},           {-2.9f, -2},           {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
                        {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(SaturatingTruncate(c.Value), c.Truncated) << c.Value;
}
}  // namespace
