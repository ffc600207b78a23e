/*
 * Checks the tables that Progression builds from its level and reward settings, along with the
 * lookups made on them. Make creates a component inside a deferred batch, so its tables can be
 * read as soon as the batch ends, with no frame run in between. The tests then compare whole
 * threshold and reward tables, probe both sides of each threshold, and read the captured log
 * lines.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "progression/Progression.h"
#include "support/GameTestContext.h"

namespace {
using Desc = Progression::RewardDesc;

Desc Reward(int32_t priority, int32_t position, bool isPattern, int32_t value) {
  Desc desc;
  desc.Priority = priority;
  desc.Position = position;
  desc.IsPattern = isPattern;
  desc.Value = value;
  return desc;
}

class LevelTableTest : public ::testing::Test {
 protected:
  // A Progression whose fields are set before its creation hook, as a scene builder does.
  Progression& Make(int32_t maxLvl, int32_t minXp, int32_t maxXp, Curve curve, std::vector<Desc> descs = {},
                    int32_t invalid = 0) {
    Engine& engine = ctx.GetEngine();
    // The fields must be filled before EndDeferredCreation, because the tests read the finished
    // tables straight from the returned reference.
    engine.BeginDeferredCreation();
    Progression* p = engine.CreateObject("Progression")->AddComponent<Progression>();
    p->MaxLvl = maxLvl;
    p->XpPerLvlMinValue = minXp;
    p->XpPerLvlMaxValue = maxXp;
    p->XpPerLvlCurve = std::move(curve);
    p->RewardDescs = std::move(descs);
    p->InvalidValue = invalid;
    p->DebugLvls = true;
    p->DebugValues = true;
    engine.EndDeferredCreation();
    return *p;
  }
  GameTestContext ctx;
};

TEST_F(LevelTableTest, WorkedLevelExample) {
  LogCapture capture;
  Progression& p = Make(4, 100, 400, Curve::Linear(0, 0, 1, 1));
  // Level i costs 100 + 300 * i / 4, giving 100, 175, 250 and 325, and the table holds the running
  // sums. The maximum of 400 is never reached because i stops at 3.
  EXPECT_EQ(p.Thresholds(), (std::vector<int32_t>{100, 275, 525, 850}));
  struct Case {
    int32_t Xp, Level;
  };
  for (Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{274, 1}, Case{275, 2}, Case{524, 2}, Case{525, 3},
                 Case{849, 3}, Case{850, 4}, Case{100000, 4}}) {
    EXPECT_EQ(p.GetLvl(c.Xp), c.Level) << "xp " << c.Xp;
  }
  EXPECT_FLOAT_EQ(p.GetLvlRatio(50), 0.5f);
  // 400 lies between 275 and 525, so the ratio is (400 - 275) / 250 = 0.5.
  EXPECT_FLOAT_EQ(p.GetLvlRatio(400), 0.5f);
  EXPECT_FLOAT_EQ(p.GetLvlRatio(525), 0.0f) << "last level index";
  EXPECT_FLOAT_EQ(p.GetLvlRatio(700), 0.0f);
  EXPECT_FLOAT_EQ(p.GetLvlRatio(5000), 0.0f);
  EXPECT_EQ(Progression::Instance.Get(), &p);
  EXPECT_EQ(capture.Texts(LogLevel::Info),
            (std::vector<std::string>{"lvl=0 xp=100 totalXp=100", "lvl=1 xp=175 totalXp=275", "lvl=2 xp=250 totalXp=525",
                                      "lvl=3 xp=325 totalXp=850"}));
}

TEST_F(LevelTableTest, PerLevelXpIsClampedAndTruncatedBeforeSumming) {
  // The costs are 100, 100.33 and 100.67, each cut to 100. Summing first, or rounding, would end
  // at 301.
  EXPECT_EQ(Make(3, 100, 101, Curve::Linear(0, 0, 1, 1)).Thresholds(), (std::vector<int32_t>{100, 200, 300}));
  EXPECT_EQ(Make(2, 10, 20, Curve::Constant(5)).Thresholds(), (std::vector<int32_t>{20, 40}));
  EXPECT_EQ(Make(2, 10, 20, Curve::Constant(-5)).Thresholds(), (std::vector<int32_t>{10, 20}));
}

TEST_F(LevelTableTest, WorkedRewardExampleWithPriorityTiesAndOutOfRangeFixedLevels) {
  LogCapture capture;
  std::vector<Desc> descs = {Reward(0, 10, false, 1), Reward(1, 5, true, 2), Reward(2, 2, true, 3),
                             Reward(9, -1, false, 0), Reward(0, 40, false, 7)};
  Progression& p = Make(12, 10, 10, Curve(), descs);
  // The lowest priority number wins. Index 10 matches the fixed entry and both patterns, and
  // priority 0 gives 1; index 0 matches periods 5 and 2, and priority 1 gives 2. Positions -1 and
  // 40 lie outside 0 to 11.
  EXPECT_EQ(p.Rewards(), (std::vector<int32_t>{2, 0, 3, 0, 3, 2, 3, 0, 3, 0, 1, 0}));
  EXPECT_EQ(capture.Texts(LogLevel::Info)[0], "lvl=0 value=2");
  // The lookup goes by reward value, not by level or list index: value 3 belongs to the
  // description with position 2.
  EXPECT_EQ(p.GetRewardDesc(3)->Position, 2);
  EXPECT_EQ(p.GetRewardDesc(99), nullptr);

  // Equal priorities: the earlier description wins; a pattern of period 0 never matches.
  Progression& tie = Make(4, 1, 1, Curve(), {Reward(5, 3, false, 8), Reward(5, 1, true, 9), Reward(0, 0, true, 4)});
  EXPECT_EQ(tie.Rewards(), (std::vector<int32_t>{9, 9, 9, 8}));
}

TEST_F(LevelTableTest, EmptyTablesAndAnEmptyRewardList) {
  Progression& none = Make(0, 100, 200, Curve::Linear(0, 0, 1, 1));
  EXPECT_TRUE(none.Thresholds().empty());
  EXPECT_EQ(none.GetLvl(500), 0);
  EXPECT_FLOAT_EQ(none.GetLvlRatio(500), 0.0f);

  // With no descriptions, every level gets InvalidValue.
  Progression& noRewards = Make(3, 10, 10, Curve(), {}, -1);
  EXPECT_EQ(noRewards.Rewards(), (std::vector<int32_t>{-1, -1, -1}));
}
}  // namespace
