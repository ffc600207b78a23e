// Where pick-ups go: every kind at most once, the least distance kept (exactly it passes), the
// reserve spots that catch a search the random draws lose, the bounded search that places fewer,
// with one error line, where an unbounded one would hang; and the shipped maps' areas, which hold
// the most pick-ups their mixes give.
#include "bonus/BonusPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/random/Random.h"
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

TEST_F(BonusPlacementTest, ReserveSpotsLieInsideTheAreaTwiceTheDistanceApart) {
  struct Case {
    BonusArea Area;
    int Count;
    size_t Spots;
  };
  const Case cases[] = {
      {{{-14, -3}, {-6, 6}, 16, 5}, 5, 4},         // 2 x 2: four pick-ups there can leave no room for a fifth
      {{{-14, -3}, {-6, 6}, 16, 4}, 5, 5},         // 2 x 2 and the centre
      {{{-26, -3}, {-6, 6}, 16, 5}, 5, 5},         // 3 x 2
      {{{-72, -26}, {-5.5f, 5.5f}, 16, 7}, 5, 5},  // a strip: zigzag between its edges
      {{{-66, -24}, {-4.5f, 4.5f}, 16, 7}, 5, 4},
      {{{-66, -24}, {-4.5f, 4.5f}, 16, 6.8f}, 5, 5},
      {{{0, 20.01f}, {0, 0}, 0, 5}, 5, 3},      // a line
      {{{3, 3}, {1, 1}, 0, 0}, 4, 4},           // no least distance: one point holds any number
      {{{3, 3}, {1, 1}, 0, 0.001f}, 4, 1},
      {{{0, 1e30f}, {0, 1e30f}, 0, 1}, 5, 5},
      {{{0, 1}, {0, 1}, 0, 5}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<Vector3> spots = BonusPlacement::ReserveSpots(c.Area, c.Count);
    ASSERT_EQ(spots.size(), c.Spots) << c.Area.X.x << " " << c.Area.X.y << " d " << c.Area.MinDistance;
    for (size_t i = 0; i < spots.size(); ++i) {
      Vector3 p = spots[i];
      EXPECT_TRUE(p.x >= c.Area.X.x && p.x <= c.Area.X.y && p.z >= c.Area.Z.x && p.z <= c.Area.Z.y && p.y == c.Area.Y);
      for (size_t j = 0; j < i; ++j) EXPECT_GE(Vector3::Distance(p, spots[j]), 2 * c.Area.MinDistance);
    }
  }
}

// Two pick-ups 7.06 apart in a 10 x 10 square fit only near opposite corners: a first one near the
// centre leaves slivers that a thousand random draws can miss; a reserve spot is always free then.
TEST_F(BonusPlacementTest, WhereRandomDrawsFindNoRoomAFreeReserveSpotTakesThePickUp) {
  BonusArea tight{{0, 10}, {0, 10}, 0, 7.06f};
  ASSERT_EQ(BonusPlacement::ReserveSpots(tight, 2).size(), 2u);
  for (uint64_t seed = 1; seed <= 4000; ++seed) {
    Random::InitState(seed);
    ASSERT_EQ(BonusPlacement::Place(2, 5, tight).size(), 2u) << "seed " << seed;
  }
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Every shipped map's area holds the most pick-ups its mix gives, in every one of many games.
TEST_F(BonusPlacementTest, TheShippedMapsAlwaysFitTheirLargestCount) {
  auto read = [](const std::string& file) { return nlohmann::json::parse(std::ifstream(std::string(RC_ASSETS_DIR) + "/" + file)); };
  const nlohmann::json maps = read("maps/Maps.json");
  ASSERT_FALSE(maps.at("maps").empty());
  for (const nlohmann::json& entry : maps.at("maps")) {
    const nlohmann::json bonus = read(entry.at("map").get<std::string>()).at("bonus");
    const nlohmann::json traffic = read(entry.at("traffic").get<std::string>());
    int most = 0;
    for (const nlohmann::json& row : traffic.at("bonusRepartition").at("rows")) {
      most = std::max(most, row.at("value").get<int>());
    }
    most = std::min(most, 5);
    BonusArea area{{bonus.at("spawnX")[0].get<float>(), bonus.at("spawnX")[1].get<float>()},
                   {bonus.at("spawnZ")[0].get<float>(), bonus.at("spawnZ")[1].get<float>()},
                   bonus.at("spawnY").get<float>(),
                   bonus.at("minDistance").get<float>()};
    EXPECT_EQ(BonusPlacement::ReserveSpots(area, most).size(), static_cast<size_t>(most)) << entry.at("map");
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
      Random::InitState(seed);
      ASSERT_EQ(BonusPlacement::Place(most, 5, area).size(), static_cast<size_t>(most)) << entry.at("map") << " seed " << seed;
    }
  }
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}
}  // namespace
