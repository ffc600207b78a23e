// Spawners and the vehicle mix: the slot grid, the speed and interval coupling, speed updates, the
// mix draw and the announcements of new kinds.
#include <gtest/gtest.h>

#include <map>

#include "TrafficWorld.h"

namespace {
// Adds spawners to the shared traffic scene. Tests set the manager, upgrades and mix before
// StartScene(), and then run frames to let slots fall due.
class SpawningTest : public TrafficWorld {
 protected:
  // The spawner faces +x and its entry point has no successors, so its vehicles simply drive
  // straight on. Its start-up waits for the next frame, by which time the fields are filled in.
  VehicleSpawner* Spawner(float ratio, Vector3 position = {0, 0, 0}) {
    SceneObject* object = engine.CreateObject("Spawner", &spawners->GetTransform());
    object->GetTransform().SetPositionAndRotation(position, Quaternion::LookRotation({1, 0, 0}));
    auto* spawner = object->AddComponent<VehicleSpawner>();
    spawner->VehicleParent = vehiclesParent;
    spawner->VehiclePrefab = prefab;
    spawner->TrafficPointEntry = Point(position, {1, 0, 0});
    spawner->SpawnRatio = ratio;
    return spawner;
  }
  // Equal bounds give the same value at every level, so a test can fix an upgrade without touching
  // the saved level.
  void SetUpgradeValue(int index, float value) { upgrades->UpgradeDescs[static_cast<size_t>(index)]._valueMinMax = {value, value}; }
  int VehicleCount() const { return vehiclesParent->GetTransform().ChildCount(); }
};

TEST_F(SpawningTest, SlotsStayOnTheirGridAndALongFrameIsCaughtUpOneVehiclePerFrame) {
  // 1/16 is exact in binary, so adding up slots brings no rounding error.
  manager->BaseSpawnCooldown = 0.0625f;
  StartScene();
  VehicleSpawner* spawner = Spawner(1);
  ctx.Frame();  // start-up: the first slot is one interval later
  float start = spawner->LastSpawn();
  EXPECT_EQ(VehicleCount(), 0);
  // Three slots are due at once, but a frame spawns one vehicle. The two tiny frames that follow
  // work off the rest.
  ctx.Frame(0.2);  // 3.2 intervals
  EXPECT_EQ(VehicleCount(), 1);
  ctx.Frame(0.001);
  EXPECT_EQ(VehicleCount(), 2);
  ctx.Frame(0.001);
  EXPECT_EQ(VehicleCount(), 3);
  ctx.Frame(0.001);
  EXPECT_EQ(VehicleCount(), 3) << "the fourth slot is not due yet";
  // That is start + 0.1875, while the clock already stands near start + 0.203.
  EXPECT_FLOAT_EQ(spawner->LastSpawn(), start + 3 * 0.0625f) << "slots advance by the interval, not to now";
}

TEST_F(SpawningTest, AWreckOnTheEntryLetsItsSlotsPassWithoutAVehicle) {
  manager->BaseSpawnCooldown = 0.25f;
  StartScene();
  VehicleSpawner* spawner = Spawner(1, {0, 0, 0});
  Vehicle* wreck = Spawn(nullptr, {1, 0, 0}, {0, 0, 1});
  ctx.Frame();
  wreck->StopDriving();
  // Without gravity or speed the wreck stays on the entry instead of falling or rolling clear of
  // it.
  wreck->GetComponent<Rigidbody>()->SetUseGravity(false);
  wreck->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  float start = spawner->LastSpawn();
  // 45 frames of 1/60 s make 0.75 s, or three intervals of 0.25 s.
  for (int i = 0; i < 45; ++i) ctx.Frame();  // three slots
  EXPECT_TRUE(spawner->EntryBlocked());
  EXPECT_EQ(VehicleCount(), 1) << "only the wreck";
  // Asks for two slots only, since the third falls right at the end of the last frame.
  EXPECT_GE(spawner->LastSpawn(), start + 2 * 0.25f) << "the slot grid runs on";

  engine.Destroy(&wreck->GetSceneObject());
  // A third of a second is longer than one interval, so at least one slot falls due with the entry
  // free.
  for (int i = 0; i < 20; ++i) ctx.Frame();
  EXPECT_FALSE(spawner->EntryBlocked());
  EXPECT_GE(VehicleCount(), 1);
  EXPECT_TRUE(vehiclesParent->GetTransform().GetChild(0)->GetSceneObject().GetComponent<Vehicle>()->IsDriving());
}

TEST_F(SpawningTest, SpeedAndIntervalFollowOneUpgradeSoTheSpacingNeverChanges) {
  struct Case {
    float Ratio;
    float Interval;
    float Spacing;
  };
  // One factor scales both: the speed goes from 10 to 15 and the interval from 2 s to 2 / 1.5 =
  // 4/3 s. Their product, the spacing, stays 20. A ratio of 2 halves the interval, and so the
  // spacing, to 10.
  SetUpgradeValue(0, 1.5f);
  StartScene();
  EXPECT_FLOAT_EQ(manager->GetVehicleSpeed(), 15);
  EXPECT_NEAR(manager->GetSpawnCooldown(), 4.0f / 3.0f, 1e-5f);
  float z = 0;
  for (const Case& c : {Case{1, 4.0f / 3.0f, 20}, Case{2, 2.0f / 3.0f, 10}}) {
    // Each case gets its own lane in z. Vehicles move along x only, so the exact comparison of z
    // below finds just this spawner's.
    VehicleSpawner* spawner = Spawner(c.Ratio, {0, 0, z += 20});
    ctx.Frame();
    EXPECT_NEAR(spawner->Cooldown(), c.Interval, 1e-5f);
    std::vector<Transform*> mine;
    // 400 frames are over 6 s, ample for two slots at most 4/3 s apart; the limit keeps a failure
    // from looping forever.
    for (int i = 0; i < 400 && mine.size() < 2; ++i) {
      ctx.Frame();
      mine.clear();
      for (Transform* v : vehiclesParent->GetTransform().Children()) {
        if (v->Position().z == z) mine.push_back(v);
      }
    }
    ASSERT_EQ(mine.size(), 2u);
    ctx.Frame();  // the second one starts moving
    ctx.Frame(0.02);
    float spacing = mine[0]->Position().x - mine[1]->Position().x;
    // Vehicles appear on whole frames, and one frame at speed 15 covers 0.25 units, so the spacing
    // cannot be exact.
    EXPECT_NEAR(spacing, c.Spacing, 0.6f) << "ratio " << c.Ratio;
    EXPECT_EQ(mine[0]->GetSceneObject().GetComponent<Rigidbody>()->Velocity(), (Vector3{15, 0, 0}));
    spawners->GetTransform().GetChild(0)->GetSceneObject().SetActive(false);
    for (Transform* v : vehiclesParent->GetTransform().Children()) engine.Destroy(&v->GetSceneObject());
  }
}

TEST_F(SpawningTest, UpdateVehiclesSpeedRespeedsEveryActiveVehicleAndRetimesSpawnersFromTheirLastSlot) {
  StartScene();
  VehicleSpawner* spawner = Spawner(1, {0, 0, 30});
  Vehicle* driving = Spawn(nullptr, {0, 0, 0}, {1, 0, 0});
  Vehicle* crashed = Spawn(nullptr, {0, 0, -30}, {0, 0, 1});
  ctx.Frame();
  crashed->StopDriving();
  // Without gravity the velocity checked below has no falling part.
  crashed->GetComponent<Rigidbody>()->SetUseGravity(false);
  float lastSlot = spawner->LastSpawn();
  EXPECT_FLOAT_EQ(spawner->Cooldown(), 2);

  SetUpgradeValue(0, 2);
  manager->UpdateVehiclesSpeed();
  EXPECT_EQ(driving->GetComponent<Rigidbody>()->Velocity(), (Vector3{20, 0, 0}));
  // The new speed of 10 * 2 goes along the vehicle's own forward, here +z.
  EXPECT_EQ(crashed->GetComponent<Rigidbody>()->Velocity(), (Vector3{0, 0, 20})) << "driving or not";
  EXPECT_FLOAT_EQ(spawner->Cooldown(), 1);
  // The last slot stays, so the next is due at lastSlot + 1, not a full interval after the update.
  EXPECT_FLOAT_EQ(spawner->LastSpawn(), lastSlot);
}

TEST_F(SpawningTest, TheMixIsDrawnInProportionToEachKindsEntries) {
  // A constant curve of 1 pins each count to its upper bound, giving three entries of kind 0 to
  // one of kind 1.
  mix->Descs = {{0, {3, 3}, Curve::Constant(1)}, {1, {1, 1}, Curve::Constant(1)}};
  // The mix holds indexes into Vehicles; the scene already has index 0, so this is index 1.
  manager->Vehicles.push_back({model, VehicleType::Large});
  StartScene();
  ASSERT_EQ(manager->VehicleMix(), (std::vector<int32_t>{0, 0, 0, 1}));
  std::map<VehicleType, int> drawn;
  for (int i = 0; i < 8000; ++i) ++drawn[manager->GetRandomVehicle().Type];
  // About 6000 draws against 2000. The context seeds the random generator with a fixed number,
  // which makes the tolerance repeatable.
  EXPECT_NEAR(static_cast<double>(drawn[VehicleType::Simple]) / drawn[VehicleType::Large], 3.0, 0.25);
}

TEST_F(SpawningTest, NewKindsAreAnnouncedInOrderButNotAtSetUpNorAtLevelZero) {
  // Upgrade 3's value is its level / 10; at t = 0.5 the mix is [0, 0, 1], at t = 1 [0, 1, 2, 2, 3].
  upgrades->UpgradeDescs[3] = {3, {0, 1}, Curve::Linear(0, 0, 1, 1), "", "", {}};
  upgrades->Settings._maxLevel = 10;
  // At t = 0.5 the rows give 2.5, 1.5, 0 and 0, cut to 2, 1, 0 and 0 copies. At t = 1 they give
  // 1.5, 1.5, 2.5 and 1.5, cut to 1, 1, 2 and 1. The halves keep the counts away from a rounding
  // edge.
  mix->Descs = {{0, {3.5f, 1.5f}, Curve::Linear(0, 0, 1, 1)},
                {1, {1.5f, 1.5f}, Curve::Linear(0, 0, 1, 1)},
                {2, {-2.5f, 2.5f}, Curve::Linear(0, 0, 1, 1)},
                {3, {-1.5f, 1.5f}, Curve::Linear(0, 0, 1, 1)}};
  for (int i = 0; i < 3; ++i) manager->Vehicles.push_back({model, VehicleType::Special});
  std::vector<int> announced;
  manager->VehicleUnlocked = [&](int index) { announced.push_back(index); };

  // Set before the scene starts, so the first mix is already built at t = 5 / 10.
  save->SetUpgradeLvl(3, 5);
  StartScene();  // the set-up's first mix
  EXPECT_EQ(manager->VehicleMix(), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_TRUE(announced.empty()) << "nothing at set-up";

  save->SetUpgradeLvl(3, 10);
  manager->UpdateVehiclesRandom();
  EXPECT_EQ(manager->VehicleMix(), (std::vector<int32_t>{0, 1, 2, 2, 3}));
  // Kinds 0 and 1 were in the old mix, and 2 is told once although it occurs twice.
  EXPECT_EQ(announced, (std::vector<int>{2, 3})) << "each new kind once, in order of first occurrence";

  announced.clear();
  manager->UpdateVehiclesRandom();
  EXPECT_TRUE(announced.empty()) << "the same mix again";

  // Level 0 with a mix that changes (the value curve alone moves it): still nothing.
  save->SetUpgradeLvl(3, 5);
  // Goes back to [0, 0, 1], so that kinds 2 and 3 would count as new again in the next update.
  manager->UpdateVehiclesRandom();
  save->SetUpgradeLvl(3, 0);
  // Both bounds at 1 keep t at 1 even on level 0. The mix does change, so the silence can only
  // come from the level.
  upgrades->UpgradeDescs[3]._valueMinMax = {1, 1};
  announced.clear();
  manager->UpdateVehiclesRandom();
  EXPECT_EQ(manager->VehicleMix(), (std::vector<int32_t>{0, 1, 2, 2, 3}));
  EXPECT_TRUE(announced.empty());
}
}  // namespace
