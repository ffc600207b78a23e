/*
 * Evaluates the easing functions at chosen points and checks their ends, middles, hand-computed
 * values and names. The loops over the kinds cast 0 up to Ease::Count to the enum, so the kinds
 * must be numbered without gaps and Count must stay last. NameOf labels the failures, and one test
 * also uses it to choose which kinds it checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Ease.h"

namespace {
std::string NameOf(Ease kind) { return std::string(Easing::Name(kind)); }

// Every kind starts at 0, ends at 1, and approaches both ends continuously (a wrong formula that is
// only right at the clamped ends shows up just inside them).
TEST(EaseTest, EveryKindRunsFromZeroToOne) {
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    Ease kind = static_cast<Ease>(i);
    EXPECT_EQ(Easing::Evaluate(kind, 0), 0.0f) << NameOf(kind);
    EXPECT_EQ(Easing::Evaluate(kind, 1), 1.0f) << NameOf(kind);
    // The slack has to cover the steep kinds: a circular ease out rises by about sqrt(2e-6) =
    // 0.0014 in this first millionth.
    EXPECT_NEAR(Easing::Evaluate(kind, 1e-6f), 0.0f, 0.01f) << NameOf(kind);
    EXPECT_NEAR(Easing::Evaluate(kind, 1 - 1e-6f), 1.0f, 0.01f) << NameOf(kind);
    // Outside [0, 1] the parameter is clamped.
    EXPECT_EQ(Easing::Evaluate(kind, -0.5f), 0.0f) << NameOf(kind);
    EXPECT_EQ(Easing::Evaluate(kind, 1.5f), 1.0f) << NameOf(kind);
  }
}

TEST(EaseTest, InOutKindsAreContinuousAtTheMiddleAndPassThroughHalf) {
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    Ease kind = static_cast<Ease>(i);
    // With position 0, rfind can match only at the start, so this keeps the names that begin with
    // InOut.
    if (NameOf(kind).rfind("InOut", 0) != 0) continue;
    EXPECT_NEAR(Easing::Evaluate(kind, 0.5f), 0.5f, 1e-4f) << NameOf(kind);
    EXPECT_NEAR(Easing::Evaluate(kind, 0.499999f), Easing::Evaluate(kind, 0.500001f), 0.01f) << NameOf(kind);
  }
}

TEST(EaseTest, HandComputedValues) {
  struct Case {
    Ease Kind;
    float T;
    float Expected;
  };
  // For example, OutQuart gives 1 - 0.5^4 = 0.9375, InOutCubic 4 * 0.25^3 = 0.0625 and InCirc 1 -
  // sqrt(1 - 0.36) = 0.2.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::InCirc, 0.6f, 0.2f},
      // Back overshoots by the classic 1.70158: (c + 1) t^3 - c t^2.
      {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {Ease::OutBack, 0.5f, 1 - (2.70158f * 0.125f - 1.70158f * 0.25f)},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Easing::Evaluate(c.Kind, c.T), c.Expected, 1e-5f) << NameOf(c.Kind) << " at " << c.T;
  }
  // The overshoot of back and the bounce's staying inside [0, 1].
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
  // 2.70158 * 0.027 - 1.70158 * 0.09 is about -0.08; OutBack at 0.7 mirrors it to 1.08.
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f), 0.0f);
  for (float t = 0; t <= 1; t += 0.01f) {
    EXPECT_GE(Easing::Evaluate(Ease::InOutBounce, t), -1e-6f);
    EXPECT_LE(Easing::Evaluate(Ease::InOutBounce, t), 1 + 1e-6f);
  }
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    Ease kind = static_cast<Ease>(i);
    // An empty optional never equals a kind, so a name that isn't found fails here too.
    EXPECT_EQ(Easing::FromName(Easing::Name(kind)), kind);
  }
  EXPECT_EQ(Easing::Name(Ease::InOutSine), "InOutSine");
  EXPECT_FALSE(Easing::FromName("outback").has_value());
}
}  // namespace
