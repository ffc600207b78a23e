/*
 * Checks the range limits of the shared random generator and that seeding it again repeats its
 * output. Tests that draw in bulk call InitState first, so their results are the same on each run.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/random/Random.h"

namespace {
TEST(RandomTest, IntegerRangeExcludesMaxAndEmptyRangeGivesMin) {
  Random::InitState(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(3, 7));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
  Random::InitState(2);
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedRepeatsTheSequence) {
  auto draw = [] {
    std::vector<float> values;
    // Float and integer draws are mixed, so reseeding must restore both kinds.
    for (int i = 0; i < 10; ++i) values.push_back(Random::Range(0.0f, 100.0f) + static_cast<float>(Random::Range(0, 9)));
    return values;
  };
  Random::InitState(42);
  auto first = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), first);
}
}  // namespace
