// The controller's bonuses on the game spine: placing and replacing the pick-ups, what each kind
// does when taken, and the armed spikes (set to spear the traffic) and multiply bonuses firing at
// the crossroads centre or at the time-out.
#include <gtest/gtest.h>

#include "SpineFixture.h"
#include "bonus/Bonus.h"
#include "bonus/BonusMagnet.h"
#include "bonus/BonusSpeedBooster.h"
#include "bonus/BonusSpikes.h"
#include "traffic/Repartition.h"
#include "traffic/TrafficManager.h"
#include "ui/FreezeRotation.h"

namespace {
// Fills in by hand what the controller needs for its bonuses: templates to copy, places and counts
// for the pick-ups, and a traffic manager for the spikes. The tests mostly call TriggerBonus
// directly, so no pick-up has to be hit.
class BonusEffectsTest : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    Engine& engine = ctx.GetEngine();
    SceneObject* templates = engine.CreateObject("Templates");
    // The templates hang under an inactive parent, so they take no part in the scene themselves.
    // It also keeps them from being root objects, so RootsNamed finds only the copies.
    templates->SetActive(false);
    auto kept = [&](const char* name) { return engine.CreateObject(name, &templates->GetTransform()); };
    // One pick-up for each BonusType, added in enum order, so that a kind's number is also its
    // place in Bonuses.
    for (int kind = 0; kind < EnumCount<BonusType>(); ++kind) {
      SceneObject* pickUp = kept("Pick-up");
      pickUp->AddComponent<Bonus>()->Type = static_cast<BonusType>(kind);
      pickUp->AddComponent<SphereCollider>(1.0f)->SetIsTrigger(true);
      gameplay->Bonuses.emplace_back(pickUp);
    }
    SceneObject* pad = kept("Pad");
    // An unusual position and rotation, so that a pad left at the default pose would be noticed.
    pad->GetTransform().SetPositionAndRotation({-30, 0.05f, 2}, Quaternion::Euler(0, 90, 0));
    pad->AddComponent<BonusSpeedBooster>();
    gameplay->SpeedBoosterPrefab = pad;
    gameplay->MagnetEffectPrefab = kept("Magnet Field");
    gameplay->SpikesFeedbackPrefab = kept("Spikes Feedback");
    gameplay->MultiplyFeedbackPrefab = kept("Multiply Feedback");
    gameplay->SpikesEffectPrefab = kept("Spikes Burst");
    gameplay->SpikesEffectPrefab->AddComponent<BonusSpikes>();
    gameplay->SpikesThrowSpeed = 7;

    SceneObject* ballEffects = engine.CreateObject("Effects", &ball->GetTransform());
    // The copies of the ball carry this holder too; a later test finds theirs by its
    // FreezeRotation component.
    ballEffects->AddComponent<FreezeRotation>();
    gameplay->BallEffectsTransform = &ballEffects->GetTransform();
    bonuses = engine.CreateObject("Bonuses");
    gameplay->BonusesParent = bonuses;
    mix = engine.CreateObject("Bonus Repartition")->AddComponent<Repartition>();
    // SetCount writes to mix, so it can only be called once mix exists.
    SetCount(3);
    gameplay->BonusRepartition = mix;
    gameplay->BonusSpawnX = {-45, -5};
    gameplay->BonusSpawnZ = {-4, 4};
    gameplay->BonusSpawnY = 1;
    gameplay->BonusMinDistanceSpawn = 3;
    // One extra ball appears at each position, so three entries mean three copies.
    gameplay->MultiplyPos = {{-90, 3, -5}, {-90, 3, 0}, {-90, 3, 5}};
    gameplay->MultiplyVelocity = {-20, 0, 0};
    gameplay->SpeedBoost = 2;
    gameplay->BonusAutoTriggerTimeout = 1;
    traffic = engine.CreateObject("Traffic Manager")->AddComponent<TrafficManager>();
    traffic->VehiclesParent = engine.CreateObject("Vehicles");
  }
  // A single entry with a range of 1 to 1 and a flat curve leaves nothing to chance: the drawn
  // count is exactly the one given.
  void SetCount(int count) { mix->Descs = {{count, {1, 1}, Curve::Constant(1)}}; }
  int PickUpCount() const { return bonuses->GetTransform().ChildCount(); }
  // Looks at direct children only, not at anything deeper.
  int ChildrenNamed(const Transform& parent, const std::string& name) const {
    int n = 0;
    for (Transform* child : parent.Children()) n += child->GetSceneObject().Name == name;
    return n;
  }
  int RootsNamed(const std::string& name) {
    int n = 0;
    for (Transform* root : ctx.GetEngine().RootTransforms()) n += root->GetSceneObject().Name == name;
    return n;
  }
  const Transform& BallEffects() const { return *gameplay->BallEffectsTransform; }

  SceneObject* bonuses = nullptr;
  Repartition* mix = nullptr;
  TrafficManager* traffic = nullptr;
};

TEST_F(BonusEffectsTest, TheStartPlacesTheDrawnCountAndEveryPlacementReplacesTheLastOne) {
  // The first step starts the scene, and the start itself places the pick-ups.
  Step();
  EXPECT_EQ(PickUpCount(), 3);
  SetCount(5);
  gameplay->SpawnBonuses();
  // The count is read after a step, when the replaced pick-ups have left the parent.
  Step();
  EXPECT_EQ(PickUpCount(), 5) << "the earlier three are gone";
  SetCount(0);
  gameplay->SpawnBonuses();
  Step();
  EXPECT_EQ(PickUpCount(), 0);
}

TEST_F(BonusEffectsTest, PickUpsCanOnlyBeTakenWhileRolling) {
  // The line lies just ahead of the ball's start at x = 0, so the Roll phase ends soon after the
  // launch.
  gameplay->PreCrashX = -2;
  Launch(1);
  EXPECT_TRUE(bonuses->ActiveSelf());
  while (gameplay->CurrentPhase() == Phase::Roll) Step();
  EXPECT_FALSE(bonuses->ActiveSelf()) << "switched off at the line";
}

TEST_F(BonusEffectsTest, SizeGrowsTheBallToFiveInAFifthOfASecond) {
  Step();
  gameplay->TriggerBonus(BonusType::Size, BonusRarity::Common);
  // 0.1 seconds is halfway, so the ball must still be short of 5; another 0.12 makes 0.22, just
  // past the end of the growth.
  ctx.Simulate(0.1);
  EXPECT_LT(ball->GetTransform().LocalScale().x, 5);
  ctx.Simulate(0.12);
  EXPECT_EQ(ball->GetTransform().LocalScale(), (Vector3{5, 5, 5}));
  EXPECT_EQ(gameplay->TakenBonuses(), (std::vector<BonusType>{BonusType::Size}));
}

TEST_F(BonusEffectsTest, SpeedPutsAPadWhereItsTemplateStandsAndThePadBoostsTheBall) {
  // The ball needs a velocity of its own here, since doubling zero would prove nothing.
  Launch(0.5f);
  gameplay->TriggerBonus(BonusType::Speed, BonusRarity::Common);
  ASSERT_EQ(RootsNamed("Pad"), 1);
  BonusSpeedBooster* pad = nullptr;
  for (Transform* root : ctx.GetEngine().RootTransforms()) {
    if (root->GetSceneObject().Name == "Pad") pad = root->GetSceneObject().GetComponent<BonusSpeedBooster>();
  }
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->GetTransform().Position(), gameplay->SpeedBoosterPrefab->GetTransform().Position());
  EXPECT_EQ(pad->GetTransform().Rotation(), gameplay->SpeedBoosterPrefab->GetTransform().Rotation());
  Vector3 before = body->Velocity();
  // The boost is called directly instead of rolling the ball onto the pad. With no step in
  // between, the velocity must be exactly SpeedBoost times the old one.
  gameplay->TriggerSpeedBoost();
  EXPECT_EQ(body->Velocity(), before * 2);
}

TEST_F(BonusEffectsTest, MagnetPutsAPullOfHundredReachingTwentyOnTheBallAndItsField) {
  Step();
  gameplay->TriggerBonus(BonusType::Magnet, BonusRarity::Common);
  auto* magnet = ball->GetComponent<BonusMagnet>();
  ASSERT_NE(magnet, nullptr);
  EXPECT_EQ(magnet->Force(), 100);
  EXPECT_EQ(magnet->Distance(), 20);
  EXPECT_EQ(ChildrenNamed(BallEffects(), "Magnet Field"), 1);
  // Stopped is called on the next line, so the test ends here if the controller has not set it.
  ASSERT_TRUE(magnet->Stopped);
  EXPECT_FALSE(magnet->Stopped());
  // Stopped is asked again after the end, so it must look at the current state of the game and not
  // at the state when the magnet was made.
  gameplay->EndGame();
  EXPECT_TRUE(magnet->Stopped()) << "the magnet stops pulling once the game has ended";
}

// Nothing pulls back on the ball, so vehicles drawn up under it would carry it over the rooftops:
// with a clearance set, the field lets go while the ball's lowest point is higher than that above the
// crossroads' ground, and takes hold again once it is back down; unset, it holds at any height.
TEST_F(BonusEffectsTest, MagnetLetsGoWhileThePileCarriesTheBallAloft) {
  Step();
  gameplay->TriggerBonus(BonusType::Magnet, BonusRarity::Common);
  auto* magnet = ball->GetComponent<BonusMagnet>();
  ASSERT_NE(magnet, nullptr);
  ASSERT_TRUE(magnet->Stopped);
  // Far above any clearance used below, to show that height alone does not release the pull while
  // the clearance is unset.
  ball->GetTransform().SetPosition({0, 500, 0});
  EXPECT_FALSE(magnet->Stopped()) << "no clearance set";
  gameplay->MagnetLetGoClearance = 6;
  struct Case {
    float scale, ballY, groundY;
    bool holdsOff;
  };
  // The ball's radius is its scale, so the height tested is ball y - scale - ground y. Scale 5 at
  // 11 gives exactly 6 and still holds, while 11.5 gives 6.5 and lets go. Over ground at 3, scale
  // 1 holds at 9.5 (5.5) and lets go at 10.5 (6.5). The last case repeats the first, to show that
  // the pull comes back.
  for (Case c : {Case{5, 5, 0, false}, Case{5, 11, 0, false}, Case{5, 11.5f, 0, true}, Case{1, 7.5f, 0, true},
                 Case{1, 6.5f, 0, false}, Case{1, 9.5f, 3, false}, Case{1, 10.5f, 3, true}, Case{5, 5, 0, false}}) {
    ball->GetTransform().SetLocalScale({c.scale, c.scale, c.scale});
    Vector3 p = ball->GetTransform().Position();
    ball->GetTransform().SetPosition({p.x, c.ballY, p.z});
    Vector3 centre = gameplay->TrafficCenter->Position();
    // The traffic centre's height serves as the ground, so raising it raises the height at which
    // the field lets go.
    gameplay->TrafficCenter->SetPosition({centre.x, c.groundY, centre.z});
    EXPECT_EQ(magnet->Stopped(), c.holdsOff) << "scale " << c.scale << ", ball at " << c.ballY << ", ground at " << c.groundY;
  }
}

// The extra balls are copies of the ball, its contact handler included: a copy that runs into the
// "Finish" must not use up the player's one bounce.
TEST_F(BonusEffectsTest, AnExtraBallHittingTheFinishLeavesTheBounceToThePlayersBall) {
  center->GetTransform().SetPosition({-30, 0, 0});
  gameplay->MultiplyPos = {{-90, 1.2f, 20}};  // far from the player's lane at z = 0
  SceneObject* finish = ctx.GetEngine().CreateObject("Finish");
  finish->Tag = "Finish";
  finish->GetTransform().SetPosition({-96, 1, 20});
  // The box is 1 thick around x = -96, so its near face is at -95.5. It covers z from 15 to 25 and
  // leaves the player's lane free.
  finish->AddComponent<BoxCollider>(Vector3(1, 4, 10));
  Step();
  // Armed before the launch, the bonus waits until the player's ball passes the centre at x = -30.
  gameplay->TriggerBonus(BonusType::Multiply, BonusRarity::Common);
  Launch(1);
  SceneObject* copy = nullptr;
  ASSERT_TRUE(ctx.RunUntil([&] {
    for (Transform* root : ctx.GetEngine().RootTransforms()) {
      // A copy keeps the name of the ball, so only its address tells the two apart.
      if (root->GetSceneObject().Name == "Ball" && &root->GetSceneObject() != ball) copy = &root->GetSceneObject();
    }
    return copy != nullptr;
  }, 5));
  Step(50);
  // A ball of radius 1 meets the face at -95.5 with its centre near -94.5. A copy that had met
  // nothing would be well past -95 by now.
  EXPECT_GT(copy->GetTransform().Position().x, -95.0f) << "the copy has run into the finish";
  EXPECT_FALSE(gameplay->BumpedOnFinish()) << "only the player's ball bounces off it";
}

// Spikes and multiply armed before the launch, then fired: at the centre or at the time-out.
class ArmedBonusTest : public BonusEffectsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArmedBonusTest, ArmedSpikesAndMultiplyFireOnceAtTheCentreOrAtTheTimeOut) {
  bool byTimeOut = GetParam();
  // By the time-out: a centre the ball never passes; else a near centre and a time-out never reached.
  center->GetTransform().SetPosition({byTimeOut ? -1000.0f : -30.0f, 0, 0});
  // Only one trigger is within reach in each run: a time-out of 1 with a centre at -1000, or a
  // centre at -30 with a time-out of 100.
  gameplay->BonusAutoTriggerTimeout = byTimeOut ? 1.0f : 100.0f;
  // An early line brings the Crash phase on soon, and the time-out is measured from there.
  gameplay->PreCrashX = -2;
  gameplay->CrashCameraTransitionDuration = 0.1f;
  Step();
  gameplay->TriggerBonus(BonusType::Spikes, BonusRarity::Common);
  gameplay->TriggerBonus(BonusType::Multiply, BonusRarity::Common);
  gameplay->TriggerBonus(BonusType::Magnet, BonusRarity::Common);
  // Size comes after Multiply is armed but before it fires, so the ball is already at scale 5 when
  // the copies are made.
  gameplay->TriggerBonus(BonusType::Size, BonusRarity::Common);  // the copies must not take this size
  EXPECT_EQ(ChildrenNamed(BallEffects(), "Spikes Feedback"), 1);
  EXPECT_EQ(ChildrenNamed(BallEffects(), "Multiply Feedback"), 1);
  Launch(1);

  float firedAtX = 0;
  double crashSeenAt = -1;
  // The loop also stops when the game ends, so a burst that never comes fails the check below
  // instead of hanging the test.
  while (RootsNamed("Spikes Burst") == 0 && !gameplay->IsEnded()) {
    // Taken before the step, so at the end it holds the ball's position one frame before the
    // bonuses fired.
    firedAtX = ball->GetTransform().Position().x;
    Step();
    // Keeps the time of the first frame seen in the Crash phase; -1 means not seen yet.
    if (crashSeenAt < 0 && gameplay->CurrentPhase() == Phase::Crash) crashSeenAt = Time::GameTime();
  }
  ASSERT_EQ(RootsNamed("Spikes Burst"), 1);
  EXPECT_EQ(ball->GetTransform().LocalScale(), (Vector3{5, 5, 5})) << "the ball was enlarged when they fired";
  if (byTimeOut) {
    EXPECT_EQ(gameplay->CurrentPhase(), Phase::Crash);
    ASSERT_GE(crashSeenAt, 0);
    EXPECT_NEAR(Time::GameTime() - crashSeenAt, gameplay->BonusAutoTriggerTimeout, 0.05) << "fired at the time-out, not before";
  } else {
    // The ball rolls towards negative x. One frame earlier it must still be at or before the
    // centre, and now it must be beyond it, so the bonuses fired in the very frame of the
    // crossing.
    EXPECT_GE(firedAtX, center->GetTransform().Position().x) << "not before the frame the ball passes the centre";
    EXPECT_LT(ball->GetTransform().Position().x, center->GetTransform().Position().x);
  }
  // The feedback objects are counted a step later, and in that same step the copies make their
  // first move.
  Step();
  EXPECT_EQ(ChildrenNamed(BallEffects(), "Spikes Feedback"), 0);
  EXPECT_EQ(ChildrenNamed(BallEffects(), "Multiply Feedback"), 0);

  // The burst lies under the ball; three extra balls at their places, at the start size, moving off
  // with the multiply velocity, without upright effects and without pulling.
  std::vector<float> copiesZ;
  for (Transform* root : ctx.GetEngine().RootTransforms()) {
    SceneObject& object = root->GetSceneObject();
    if (object.Name == "Spikes Burst") {
      EXPECT_FLOAT_EQ(root->Position().y, -0.3f);
      const auto* spikes = object.GetComponent<BonusSpikes>();
      // The burst must be given the same parent object the traffic manager uses, not merely one
      // that looks alike.
      EXPECT_EQ(spikes->VehiclesParent.Get(), traffic->VehiclesParent.Get()) << "it spears the traffic's vehicles";
      EXPECT_EQ(spikes->ThrowSpeed, 7);
    }
    if (object.Name != "Ball" || &object == ball) continue;
    copiesZ.push_back(root->Position().z);
    // At a speed of 20 the copies cover less than 1 unit in a step, which the tolerance allows
    // for.
    EXPECT_NEAR(root->Position().x, -90, 1) << "one step after appearing at -90";
    EXPECT_EQ(root->LocalScale(), Vector3::One());
    Vector3 v = object.GetComponent<Rigidbody>()->Velocity();
    EXPECT_NEAR(v.x, -20, 1);
    EXPECT_EQ(v.z, 0);
    // The argument true includes inactive objects. The holder is expected to be switched off, so a
    // plain search would miss it.
    EXPECT_FALSE(object.GetComponentInChildren<FreezeRotation>(true)->GetSceneObject().ActiveSelf());
    // The magnet was on the ball when it was copied, so each copy has the component, but it must
    // be disabled.
    EXPECT_FALSE(object.GetComponent<BonusMagnet>()->Enabled());
  }
  // The copies turn up among the roots in the order of MultiplyPos.
  EXPECT_EQ(copiesZ, (std::vector<float>{-5, 0, 5}));
  // The ball stays past the centre, or the time-out stays expired, during these steps, so a
  // trigger that was not used up would fire again.
  Step(100);
  EXPECT_EQ(RootsNamed("Spikes Burst"), 1) << "fired once";
}
// Bool runs the test twice: false for the centre, true for the time-out.
INSTANTIATE_TEST_SUITE_P(AtTheCentreOrByTheTimeOut, ArmedBonusTest, ::testing::Bool());
}  // namespace
