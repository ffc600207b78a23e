/*
 * Pins down how tag strings become hit types and how many real members the shared enums have, so
 * that a change to either shows up here.
 */
#include <gtest/gtest.h>

#include "common/Common.h"

namespace {
TEST(CommonTest, TagsMapToHitTypesByExactMatch) {
  struct Case {
    const char* Tag;
    HitType Expected;
  };
  // Different case, a trailing space and the empty string must all miss; a miss gives
  // HitType::Count, which is no real type.
  for (Case c : {Case{"Ball", HitType::Ball}, Case{"Vehicle", HitType::Vehicle}, Case{"Building", HitType::Building},
                 Case{"Floor", HitType::Floor}, Case{"floor", HitType::Count}, Case{"FLOOR", HitType::Count},
                 Case{"Finish", HitType::Count}, Case{"", HitType::Count}, Case{"Ball ", HitType::Count}}) {
    EXPECT_EQ(Common::GetHitTypeFromTag(c.Tag), c.Expected) << "tag \"" << c.Tag << "\"";
  }
}

TEST(CommonTest, CountMembersCountTheRealOnes) {
  EXPECT_EQ(EnumCount<Phase>(), 5);
  EXPECT_EQ(EnumCount<HitType>(), 5);
  EXPECT_EQ(EnumCount<VehicleType>(), 3);
  EXPECT_EQ(EnumCount<BonusType>(), 5);
  EXPECT_EQ(EnumCount<BonusRarity>(), 3);
  EXPECT_EQ(static_cast<int32_t>(Phase::Crash), 3);
  EXPECT_EQ(sizeof(Phase), 4u);
}
}  // namespace
