// The first map's bonuses as built: five pick-up kinds that each do their effect when the ball rolls
// into them, the speed pad that boosts the ball once, the visuals on the ball and the spikes burst;
// a bonus mix with no count at some value of the bonus upgrade is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "bonus/Bonus.h"
#include "bonus/BonusMagnet.h"
#include "bonus/BonusSpeedBooster.h"
#include "bonus/BonusSpikes.h"
#include "bonus/BonusTween.h"
#include "content/BonusContent.h"
#include "content/GameScenes.h"
#include "datafiles/DataFiles.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameTestContext.h"
#include "traffic/Repartition.h"
#include "ui/FreezeRotation.h"
#include "ui/SimpleRotation.h"
#include "upgrades/Upgrades.h"

namespace {
// Runs on the real first map instead of hand-made objects. Tests look at its templates, or place
// one pick-up, put the ball into its trigger and check what follows. The helpers fetch the
// controller and the ball anew at each call, because a test may load the scene again, which
// replaces both.
class BonusContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
    // Lets the scene start and place its own pick-ups before a test looks at them.
    ctx.Simulate(1.0);
  }
  Engine& engine() { return ctx.GetEngine(); }
  Gameplay& gameplay() { return *Gameplay::Instance; }
  Transform& ball() { return gameplay().WreckingBall->GetTransform(); }

  // Gives null for a kind the map lacks. PlacePickup dereferences the result, so it relies on the
  // map carrying the kind asked for.
  SceneObject* Template(BonusType type) {
    for (const Ref<SceneObject>& kind : gameplay().Bonuses) {
      if (kind->GetComponent<Bonus>()->Type == type) return kind.Get();
    }
    return nullptr;
  }
  // A pick-up of `type` placed on the road at (x, z), as the placement would put it, alone there.
  Ref<SceneObject> PlacePickup(BonusType type, float x, float z) {
    // Clears the pick-ups the map placed for itself, which could otherwise be taken as well. The
    // frame after it lets the destruction take effect before the new one is added.
    for (Transform* placed : gameplay().BonusesParent->GetTransform().Children()) engine().Destroy(&placed->GetSceneObject());
    ctx.Frame();
    return engine().Instantiate(*Template(type), {x, gameplay().BonusSpawnY, z}, Quaternion::Identity(),
                                &gameplay().BonusesParent->GetTransform());
  }
  // The still kinematic ball is put where the pick-up hovers: its trigger sees the ball enter.
  void RollInto(const Ref<SceneObject>& pickup) {
    // Gives the new pick-up a frame to start and settle at its hovering height, which the ball is
    // then given.
    ctx.Frame();
    ball().SetPosition(pickup->GetTransform().Position());
    ctx.StepPhysics(2);
  }
  // Looks at the direct children of the ball's effects by name, whether they are active or not.
  bool HasEffect(const char* name) {
    for (Transform* child : gameplay().BallEffectsTransform->Children()) {
      if (child->GetSceneObject().Name == name) return true;
    }
    return false;
  }
  // Plays a drag that starts on the ball and ends 200 screen units away. Each phase gets a frame
  // of its own, so that press, move and release are handled one after the other.
  void Launch() {
    Vector3 p = Camera::Main()->WorldToScreenPoint(ball().Position());
    auto& input = engine().Require<InputSystem>();
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {p.x, p.y}});
    ctx.Frame();
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Move, {p.x, p.y - 200}});
    ctx.Frame();
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {p.x, p.y - 200}});
    ctx.Frame();
  }

  GameTestContext ctx;
};

TEST_F(BonusContentTest, TheMapCarriesFiveDistinctPickupsAPadTheBallsEffectsAndTheBurst) {
  ASSERT_EQ(gameplay().Bonuses.size(), 5u);
  std::set<BonusType> kinds;
  // The set drops repeated types, so five entries holding the same kind twice would leave fewer
  // than five in it.
  for (const Ref<SceneObject>& kind : gameplay().Bonuses) {
    SCOPED_TRACE(kind->Name);
    kinds.insert(kind->GetComponent<Bonus>()->Type);
    ASSERT_TRUE(kind->GetComponent<Bonus>()->Taken) << "reports to the controller";
    auto* trigger = kind->GetComponent<SphereCollider>();
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_TRUE(kind->GetComponent<BonusTween>()) << "hovers";
    EXPECT_TRUE(kind->GetComponentInChildren<SimpleRotation>(true)) << "turns";
    EXPECT_FALSE(kind->GetComponentsInChildren<MeshRenderer>(true).empty());
  }
  EXPECT_EQ(kinds.size(), 5u) << "one template per kind";

  ASSERT_TRUE(gameplay().SpeedBoosterPrefab);
  auto* pad = gameplay().SpeedBoosterPrefab->GetComponent<BonusSpeedBooster>();
  ASSERT_TRUE(pad);
  EXPECT_GT(pad->ArrowSpeed, 0);
  // The pad carries its own copy of the boost, which has to agree with the controller's value.
  EXPECT_EQ(pad->SpeedBoost, gameplay().SpeedBoost);
  EXPECT_TRUE(gameplay().SpeedBoosterPrefab->GetComponent<BoxCollider>()->IsTrigger());
  auto* arrows = gameplay().SpeedBoosterPrefab->GetComponentInChildren<MeshRenderer>(true);
  ASSERT_TRUE(arrows);
  EXPECT_TRUE(arrows->SharedMaterial()->MainTexture()) << "the arrows texture";
  // The ball rolls towards smaller x. The pad must therefore lie below the lower end of the
  // pick-ups' range, and the pre-crash line below the pad.
  EXPECT_LT(gameplay().SpeedBoosterPrefab->GetTransform().Position().x, gameplay().BonusSpawnX.x) << "ahead of the pick-ups";
  EXPECT_GT(gameplay().SpeedBoosterPrefab->GetTransform().Position().x, gameplay().PreCrashX) << "before the pre-crash line";

  EXPECT_TRUE(gameplay().MagnetEffectPrefab);
  EXPECT_TRUE(gameplay().SpikesFeedbackPrefab);
  EXPECT_TRUE(gameplay().MultiplyFeedbackPrefab);
  ASSERT_TRUE(gameplay().SpikesEffectPrefab);
  EXPECT_TRUE(gameplay().SpikesEffectPrefab->GetComponent<BonusSpikes>());
  EXPECT_TRUE(gameplay().BonusRepartition);

  FreezeRotation* freeze = gameplay().WreckingBall->GetComponentInChildren<FreezeRotation>(true);
  ASSERT_TRUE(freeze) << "the multiply bonus switches the copies' effects off through it";
  // Must be the very object that effects are attached to, or switching it off on a copied ball
  // would leave them showing.
  EXPECT_EQ(&freeze->GetTransform(), gameplay().BallEffectsTransform.Get());
}

// A pick-up spins, so a flat model turns edge-on and becomes a bar, told from another only by its
// colour, which a colour-blind player may not see. Each kind's model is about as deep as it is wide.
TEST_F(BonusContentTest, EveryPickupKeepsItsOutlineFromEverySide) {
  for (const Ref<SceneObject>& kind : gameplay().Bonuses) {
    SCOPED_TRACE(kind->Name);
    std::vector<MeshRenderer*> parts = kind->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(parts.empty());
    // Starts from a real part, since an empty box at the origin would stretch the result towards
    // it.
    Bounds bounds = parts.front()->WorldBounds();
    for (const MeshRenderer* part : parts) bounds.Encapsulate(part->WorldBounds());
    // Extents are half sizes, hence the doubling.
    Vector3 size = bounds.Extents * 2.0f;
    // A model 1 wide must be at least 0.6 deep, and the other way round. Height plays no part, as
    // the spin is about the vertical.
    EXPECT_GE(std::min(size.x, size.z), 0.6f * std::max(size.x, size.z)) << size.x << " wide, " << size.z << " deep";
  }
}

TEST_F(BonusContentTest, PlacedPickupsHoverJustAboveTheSlopingRoad) {
  // Without it, a map that placed nothing would pass the loop unchecked.
  ASSERT_GT(gameplay().BonusesParent->GetTransform().ChildCount(), 0);
  for (Transform* pickup : gameplay().BonusesParent->GetTransform().Children()) {
    RaycastHit road;
    // The mask leaves the road's layer in, so the ray cannot stop at a pick-up or the ball. With
    // no hit within 20 below, the pick-up hangs over nothing.
    ASSERT_TRUE(Physics::Raycast({pickup->Position(), Vector3::Down()}, road, 20, Layers::Mask(Layers::Environment)));
    float height = pickup->Position().y - road.Point.y;
    EXPECT_GT(height, 1.0f) << pickup->GetSceneObject().Name;
    EXPECT_LT(height, 3.0f) << pickup->GetSceneObject().Name << ": within reach of the rolling ball";
  }
}

TEST_F(BonusContentTest, EachKindTakenThroughItsTriggerDoesItsEffect) {
  struct Case {
    BonusType Type;
    std::function<void()> Check;
  };
  // Each check runs after the pick-up is gone, and reads the scene through the helpers since it
  // has just been loaded again.
  const Case cases[] = {
      {BonusType::Size,
       [this] {
         // The ball grows over a short time, so its final size is read after 0.3 s.
         ctx.Simulate(0.3);
         EXPECT_EQ(ball().LocalScale(), Vector3(5, 5, 5));
       }},
      {BonusType::Speed,
       [this] {
         auto pads = engine().FindComponents<BonusSpeedBooster>();
         ASSERT_EQ(pads.size(), 1u) << "one pad put down on the road";
         // The pad must appear where its template stands, not where the pick-up was taken.
         EXPECT_EQ(pads[0]->GetTransform().Position(), gameplay().SpeedBoosterPrefab->GetTransform().Position());
       }},
      {BonusType::Magnet,
       [this] {
         EXPECT_TRUE(gameplay().WreckingBall->GetComponent<BonusMagnet>());
         EXPECT_TRUE(HasEffect("Magnet Field"));
       }},
      {BonusType::Spikes, [this] { EXPECT_TRUE(HasEffect("Spikes Feedback")); }},
      {BonusType::Multiply, [this] { EXPECT_TRUE(HasEffect("Multiply Feedback")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    // A new scene for each kind, so that no effect or taken bonus from the last one is counted for
    // the next.
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    Ref<SceneObject> pickup = PlacePickup(c.Type, -50, 0);
    RollInto(pickup);
    ctx.Frame();
    // The reference turns false once its object is destroyed.
    EXPECT_FALSE(pickup) << "taken and gone";
    // Exactly one entry: the ball stays in the trigger for two physics steps, which must not take
    // the pick-up twice.
    ASSERT_EQ(gameplay().TakenBonuses(), std::vector<BonusType>{c.Type});
    c.Check();
  }
}

TEST_F(BonusContentTest, ThePadPutDownBySpeedBoostsTheRollingBall) {
  Ref<SceneObject> pickup = PlacePickup(BonusType::Speed, -50, 0);
  RollInto(pickup);
  // RollInto left the ball down the road at the pick-up. It goes back up to the start before it is
  // launched.
  ball().SetPosition({0, 13, 0});
  Launch();
  BonusSpeedBooster* pad = engine().FindComponents<BonusSpeedBooster>().at(0);
  float padX = pad->GetTransform().Position().x;
  // Stops with the ball just short of the pad, x falling towards padX, so that the measuring below
  // begins before the boost.
  ASSERT_TRUE(ctx.RunUntil([&] { return ball().Position().x < padX + 6; }, 10));
  EXPECT_FALSE(pad->Used());
  const Rigidbody& body = *gameplay().WreckingBall->GetComponent<Rigidbody>();
  // Holds the speed at the last look before the pad was used. The loop returns before updating it
  // once the boost has happened, so the two speeds compared lie one look apart.
  float before = 0;
  ASSERT_TRUE(ctx.RunUntil(
      [&] {
        if (pad->Used()) return true;
        before = body.Velocity().Magnitude();
        return false;
      },
      1))
      << "the ball crosses the pad's trigger";
  // The 5 % leaves room for what slope and friction change between the two looks.
  EXPECT_NEAR(body.Velocity().Magnitude(), before * gameplay().SpeedBoost, before * 0.05f);
}

TEST_F(BonusContentTest, TheSpikesBurstRisesShakesAndIsGoneAfterItsTenSteps) {
  Ref<SceneObject> burst = engine().Instantiate(*gameplay().SpikesEffectPrefab, {-150, -0.3f, 0}, Quaternion::Identity(), nullptr);
  BonusSpikes* spikes = burst->GetComponent<BonusSpikes>();
  int shakes = 0;
  // Replaces the burst's own shake with a counter.
  spikes->Shake = [&] { ++shakes; };
  // Catches the burst partway: the inner ring has risen while the object still exists.
  ctx.Simulate(0.45);
  EXPECT_GT(burst->GetTransform().GetChild(0)->LocalScale().y, 0.9f) << "the inner ring is up";
  // The burst destroys itself, which turns the reference false; 2 s is the limit for that.
  ASSERT_TRUE(ctx.RunUntil([&] { return !burst; }, 2));
  // Fewer than the ten steps, so not every step shakes.
  EXPECT_EQ(shakes, 6);
}

// ---------------------------------------------------------------------------------------------
// Broken data

// The map's own bonus fields are checked by its schema (tests/datafiles); the bonus mix comes from
// the traffic file and is checked against the upgrade's values once both are read.
TEST(BonusCountsTest, ABonusMixWithoutACountAtSomeUpgradeValueIsRefused) {
  GameTestContext ctx;
  Engine& e = ctx.GetEngine();
  Upgrades* upgrades = e.CreateObject("Upgrades")->AddComponent<Upgrades>();
  // Supplies the range of upgrade values over which the mix is checked.
  upgrades->LoadDefaultSettings();
  Repartition* mix = e.CreateObject("Mix")->AddComponent<Repartition>();
  // A straight line from 0 to 1 with slope 1 at both ends, so a count runs evenly from the first
  // number of its pair to the second.
  Curve linear({{0, 0, 1, 1}, {1, 1, 1, 1}});
  struct Case {
    const char* What;
    Vector2 Counts;
    bool Refused;
  };
  // With {0, 3} the lowest upgrade value gives no count, and with {3, 0} the highest. Both ends
  // are tried, so a check of one alone would let a case through.
  const Case cases[] = {
      {"counts all along", {2, 3}, false},
      {"none at the bottom", {0, 3}, true},
      {"none at the top", {3, 0}, true},
  };
  for (const Case& c : cases) {
    mix->Descs = {{2, c.Counts, linear}};
    try {
      BonusContent::CheckBonusCounts(*mix, *upgrades, "maps/T.json", "bonusRepartition");
      // Reached when nothing was thrown, which is a failure for the two cases that should be
      // refused. An exception of another type is not caught here and fails the test.
      EXPECT_FALSE(c.Refused) << c.What << ": accepted";
    } catch (const DataFileError& error) {
      EXPECT_TRUE(c.Refused) << c.What << ": " << error.what();
      // The error names the file and field passed in, which is how a broken traffic file is
      // traced.
      EXPECT_EQ(error.File, "maps/T.json");
      EXPECT_EQ(error.Field, "bonusRepartition");
    }
  }
}
}  // namespace
