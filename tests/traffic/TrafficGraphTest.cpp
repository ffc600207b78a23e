/*
 * Exercises the traffic network graph: points are made by one network, linked through their
 * successor lists, and then queried, added or destroyed. The fixture builds a fresh network for
 * each test, so the point counts start from zero. Creation through the network registers a point
 * there, while successor lists hold separate handles that outlive the registration.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/GameTestContext.h"
#include "traffic/Traffic.h"
#include "traffic/TrafficPoint.h"

namespace {
class TrafficGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { network = ctx.GetEngine().CreateObject("Traffic")->AddComponent<Traffic>(); }
  // The start point and its successors all register in the network, so a count of 2 leaves three
  // registered points.
  TrafficPoint* PointWithSuccessors(int count) {
    TrafficPoint* point = network->CreateTrafficPoint();
    for (int i = 0; i < count; ++i) point->NextPoints.emplace_back(network->CreateTrafficPoint());
    return point;
  }
  GameTestContext ctx;
  Traffic* network = nullptr;
};

TEST_F(TrafficGraphTest, SuccessorIndexCyclesStartingFromOne) {
  struct Case {
    int Successors;
    std::vector<int32_t> Handed;
  };
  // With n successors, call k hands out k modulo n: for three that is 1, 2, 0, then again.
  for (const Case& c : {Case{1, {0, 0, 0}}, Case{2, {1, 0, 1, 0}}, Case{3, {1, 2, 0, 1, 2, 0}}}) {
    TrafficPoint* point = PointWithSuccessors(c.Successors);
    std::vector<int32_t> handed;
    for (size_t i = 0; i < c.Handed.size(); ++i) handed.push_back(point->GetRandom());
    EXPECT_EQ(handed, c.Handed) << c.Successors << " successors";
  }
}

TEST_F(TrafficGraphTest, AuthoringSwitchCreatesExactlyOneRegisteredChild) {
  network->AddTrafficPoint = true;
  ctx.Frame();
  // The second frame would add another point if the switch stayed on.
  ctx.Frame();
  ASSERT_EQ(network->TrafficPoints.size(), 1u);
  EXPECT_FALSE(network->AddTrafficPoint);
  TrafficPoint* point = network->TrafficPoints[0].Get();
  EXPECT_EQ(point->GetSceneObject().Name, "traffic_point");
  EXPECT_EQ(point->GetTransform().Parent(), &network->GetTransform());
  EXPECT_EQ(point->TrafficBase.Get(), network);
}

TEST_F(TrafficGraphTest, DestroyedPointLeavesItsNetworkButNotOthersSuccessorLists) {
  TrafficPoint* junction = PointWithSuccessors(2);
  Ref<TrafficPoint> exit = junction->NextPoints[0];
  ctx.GetEngine().Destroy(&exit->GetSceneObject());
  ctx.Frame();
  // Three points were registered and one was destroyed, which leaves two.
  EXPECT_EQ(network->TrafficPoints.size(), 2u);
  EXPECT_EQ(junction->NextPoints.size(), 2u);
  EXPECT_FALSE(junction->NextPoints[0]) << "the successor handle reads null, it is not dropped";

  network->RemoveTrafficPoint(nullptr);  // not in the list: nothing happens
  EXPECT_EQ(network->TrafficPoints.size(), 2u);
}
}  // namespace
