// The per-step set of touching collider pairs: what was inserted is found, nothing else is, and it
// stays so across growth, clearing and swapping (the two sets of consecutive steps trade places).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/physics/PairSet.h"

TEST(PairSetTest, FindsWhatWasInsertedOnceAndNothingElse) {
  // The all-ones key cannot live in a slot; zero is an ordinary key.
  for (uint64_t key : {uint64_t{0}, uint64_t{1} << 32 | 7, ~uint64_t{0}}) {
    PairSet set;
    EXPECT_FALSE(set.Contains(key)) << key;
    EXPECT_TRUE(set.Insert(key)) << key;
    EXPECT_FALSE(set.Insert(key)) << key;
    EXPECT_TRUE(set.Contains(key)) << key;
    EXPECT_FALSE(set.Contains(key ^ 1)) << key;
    EXPECT_EQ(set.Size(), 1u) << key;
  }
}

TEST(PairSetTest, GrowsPastItsFirstStorageAndClearsForTheNextStep) {
  PairSet now, before;
  // Keys sharing their low bits, as pairs with one collider do.
  auto key = [](uint32_t i) { return uint64_t{i} << 32 | 5; };
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_TRUE(now.Insert(key(i))) << i;
  EXPECT_EQ(now.Size(), 1000u);
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_TRUE(now.Contains(key(i))) << i;
  EXPECT_FALSE(now.Contains(key(1000)));

  now.Swap(before);
  now.Clear();
  EXPECT_EQ(now.Size(), 0u);
  EXPECT_TRUE(before.Contains(key(999)));
  EXPECT_FALSE(now.Contains(key(999)));
  EXPECT_TRUE(now.Insert(key(3)));
  before.Clear();
  EXPECT_FALSE(before.Contains(key(3)));
  EXPECT_FALSE(before.Contains(~uint64_t{0}));
  EXPECT_TRUE(before.Insert(key(3)));
}
