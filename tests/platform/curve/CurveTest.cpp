#include <gtest/gtest.h>

#include "platform/curve/Curve.h"

namespace {
TEST(CurveTest, MatchesHandComputedHermiteValues) {
  // Keys (0, 0, out-tangent 1) and (2, 4, in-tangent 0). With s = t / 2 and the segment 2 long:
  // p = h10(s) * 2 * 1 + h01(s) * 4, where h10 = s^3 - 2s^2 + s and h01 = -2s^3 + 3s^2.
  Curve curve({Keyframe{0, 0, 0, 1}, Keyframe{2, 4, 0, 0}});
  struct Case {
    float T, Expected;
  };
  for (Case c : {Case{0, 0}, Case{0.5f, 0.140625f * 2 + 0.15625f * 4}, Case{1, 0.125f * 2 + 0.5f * 4},
                 Case{1.5f, 0.046875f * 2 + 0.84375f * 4}, Case{2, 4}}) {
    EXPECT_NEAR(curve.Evaluate(c.T), c.Expected, 1e-5f) << "t = " << c.T;
  }
}

TEST(CurveTest, FlatOutsideTheKeysAndDegenerateCurves) {
  Curve curve = Curve::Linear(1, 10, 3, 20);
  EXPECT_FLOAT_EQ(curve.Evaluate(-5), 10);
  EXPECT_FLOAT_EQ(curve.Evaluate(99), 20);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 15);
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.5f), 0);
  EXPECT_FLOAT_EQ(Curve::Constant(7).Evaluate(-3), 7);
  EXPECT_FLOAT_EQ(Curve::Constant(7).Evaluate(3), 7);
}

TEST(CurveTest, KeysGivenOutOfOrderAreSorted) {
  Curve curve({Keyframe{1, 1, 0, 0}, Keyframe{0, 0, 0, 0}});
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Keys().front().Time, 0);
}
}  // namespace
