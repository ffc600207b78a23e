// Where pick-ups go: every kind at most once, the least distance kept (exactly it passes), and the
// bounded search that places fewer, with one error line, where an unbounded one would hang.
#include "bonus/BonusPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/log/Log.h"
#include "support/GameTestContext.h"

namespace {
std::set<int> KindsOf(const std::vector<PlacedBonus>& placed) {
  std::set<int> kinds;
  for (const PlacedBonus& p : placed) kinds.insert(p.Kind);
  return kinds;
}

class BonusPlacementTest : public ::testing::Test {
 protected:
  GameTestContext ctx;  // reseeds the generator
  LogCapture log;
};

TEST_F(BonusPlacementTest, PicksDistinctKindsAtLeastTheDistanceApartInsideTheArea) {
  BonusArea area{{-180, -20}, {-4, 4}, 1.5f, 6};
  for (int count = 0; count <= 5; ++count) {
    std::vector<PlacedBonus> placed = BonusPlacement::Place(count, 5, area);
    ASSERT_EQ(placed.size(), static_cast<size_t>(count));
    EXPECT_EQ(KindsOf(placed).size(), placed.size()) << "no kind twice";
    for (size_t i = 0; i < placed.size(); ++i) {
      Vector3 p = placed[i].Position;
      EXPECT_TRUE(p.x >= -180 && p.x <= -20 && p.z >= -4 && p.z <= 4 && p.y == 1.5f);
      for (size_t j = 0; j < i; ++j) EXPECT_GE(Vector3::Distance(p, placed[j].Position), 6.0f);
    }
  }
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(BonusPlacementTest, ASpotExactlyTheLeastDistanceAwayIsAccepted) {
  // A one-point area: every candidate lies at distance 0 from the last, which a least distance of 0
  // accepts and any larger one refuses.
  BonusArea point{{3, 3}, {1, 1}, 0, 0};
  EXPECT_EQ(BonusPlacement::Place(3, 5, point).size(), 3u);
  point.MinDistance = 0.001f;
  EXPECT_EQ(BonusPlacement::Place(3, 5, point).size(), 1u);
}

TEST_F(BonusPlacementTest, AnAreaTooSmallForTheCountPlacesWhatFitsAndSaysSo) {
  BonusArea small{{0, 1}, {0, 1}, 0, 5};
  std::vector<PlacedBonus> placed = BonusPlacement::Place(4, 5, small);
  EXPECT_EQ(placed.size(), 1u);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Only 1 of 4 pick-ups fit 5 apart in x [0, 1], z [0, 1]"}));
}

TEST_F(BonusPlacementTest, ACountAboveTheKindsIsReportedAndPlacesEachKindOnce) {
  BonusArea area{{-180, -20}, {-4, 4}, 0, 1};
  std::vector<PlacedBonus> placed = BonusPlacement::Place(7, 3, area);
  EXPECT_EQ(KindsOf(placed), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"bonusCount=7 > Bonuses.Length=3"}));
  EXPECT_TRUE(BonusPlacement::Place(2, 0, area).empty()) << "no kinds at all: nothing, and no draw from an empty pool";
}
}  // namespace
