// The cloud stream: how many clouds fill the path at start and where, removal at the far end,
// spawning on game time (which counts from the start of the run) and drifting on real time.
#include <gtest/gtest.h>

#include "game/Clouds.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/time/GameClock.h"
#include "support/GameTestContext.h"

namespace {
class CloudsTest : public ::testing::Test {
 protected:
  // A stream at the origin from z = 10 to z = 0: crossing time 10 / speed.
  Clouds& Stream(float speed, float cooldown) {
    Engine& engine = ctx.GetEngine();
    SceneObject* templates = engine.CreateObject("Templates");
    templates->SetActive(false);
    SceneObject* cloud = engine.CreateObject("Cloud", &templates->GetTransform());
    Clouds* clouds = engine.CreateObject("Clouds")->AddComponent<Clouds>();
    clouds->Cloud = cloud;
    clouds->SpeedZ = speed;
    clouds->SpawnPosZ = 10;
    clouds->DespawnPosZ = 0;
    clouds->SpawnCooldown = cooldown;
    clouds->SpawnPosXMin = -5;
    clouds->SpawnPosXMax = 5;
    clouds->MinSize = {1, 2, 3};
    clouds->MaxSize = {2, 2, 4};
    return *clouds;
  }
  static float Z(const Ref<Transform>& cloud) { return cloud->LocalPosition().z; }

  GameTestContext ctx;
};

TEST_F(CloudsTest, FillCountIsTheCrossingTimeOverTheCooldownTruncated) {
  struct Case {
    float speed, spawn, despawn, cooldown;
    int count;
  };
  const Case cases[] = {
      {2, 10, 0, 1, 5},         // 5 s to cross
      {3, 10, 0, 1, 3},         // 3.33 s: truncated
      {2, 10, 0, 6, 0},         // crossing shorter than the cooldown
      {1, -5, 5, 2, 5},         // the distance counts, whichever side
      {0, 10, 0, 1, 0},         // settings the data check refuses: no fill rather than a division by zero
      {2, 10, 0, 0, 0},
      {-1, 10, 0, 1, 0},
      {1e-6f, 10, 0, 1, Clouds::MaxFill},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Clouds::FillCount(c.speed, c.spawn, c.despawn, c.cooldown), c.count)
        << c.speed << " " << c.spawn << " " << c.despawn << " " << c.cooldown;
  }
}

TEST_F(CloudsTest, StartFillsThePathEvenlyFromTheSpawnLine) {
  Clouds& clouds = Stream(2, 1);  // 5 s to cross: five clouds 2 units apart
  ctx.Frame(0);
  ASSERT_EQ(clouds.Live().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(Z(clouds.Live()[i]), 10 - 2.0f * static_cast<float>(i), 1e-4f) << i;
    Vector3 local = clouds.Live()[i]->LocalPosition(), scale = clouds.Live()[i]->LocalScale();
    EXPECT_EQ(local.y, 0);
    EXPECT_TRUE(local.x >= -5 && local.x <= 5);
    EXPECT_TRUE(scale.x >= 1 && scale.x <= 2 && scale.y == 2 && scale.z >= 3 && scale.z <= 4);
  }
}

TEST_F(CloudsTest, NoCloudAtStartWhenTheCrossingIsShorterThanTheCooldown) {
  Clouds& clouds = Stream(2, 6);
  ctx.Frame(0);
  EXPECT_TRUE(clouds.Live().empty());
}

TEST_F(CloudsTest, ACloudGoesInTheFrameItReachesTheFarEndExactly) {
  Clouds& clouds = Stream(10, 1);  // one cloud at z = 10, 2.5 units a frame of 0.25 s
  ctx.Frame(0);
  ASSERT_EQ(clouds.Live().size(), 1u);
  Ref<Transform> first = clouds.Live()[0];
  for (int i = 0; i < 3; ++i) ctx.Frame(0.25);
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(Z(first), 2.5f);
  ctx.Frame(0.25);
  EXPECT_FALSE(first) << "at z = 0 exactly: destroyed this frame";
  for (const Ref<Transform>& cloud : clouds.Live()) EXPECT_NE(cloud.Get(), first.Get());
}

TEST_F(CloudsTest, GameTimeCountsFromTheStartOfTheRunSoTheFirstFrameOfANewSceneSpawns) {
  ctx.Simulate(8);  // an earlier scene ran for eight seconds
  Clouds& clouds = Stream(1, 6);  // 10 s to cross: one cloud at start
  ctx.Frame();
  EXPECT_EQ(clouds.Live().size(), 2u) << "the fill and one at the first frame: 8 s exceed the cooldown";
  ctx.Simulate(5.5);
  EXPECT_EQ(clouds.Live().size(), 2u) << "the next one six game seconds after the first";
  ctx.Simulate(0.6);
  EXPECT_EQ(clouds.Live().size(), 3u);
}

TEST_F(CloudsTest, SlowMotionKeepsTheDriftButSpawnsLessOften) {
  Clouds& clouds = Stream(1, 1);  // ten clouds at z = 10, 9, ..., 1
  ctx.Frame(0);
  Ref<Transform> first = clouds.Live()[0];
  Time::SetTimeScale(0.25f);
  ctx.Simulate(4.5);
  Time::SetTimeScale(1);
  EXPECT_NEAR(Z(first), 10 - 4.5f, 0.02f) << "drifted on real time";
  // The four that started at z <= 4 are gone; 1.125 game seconds passed: one new cloud.
  EXPECT_EQ(clouds.Live().size(), 7u);
}
}  // namespace
