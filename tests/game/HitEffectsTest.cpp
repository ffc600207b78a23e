// What a scoring hit shows: sparks and dust at its place, a knock of the camera on heavy hits only,
// and dust alone for the blast's hits; none of it draws from the game's random numbers.
#include <gtest/gtest.h>

#include "game/CameraEffects.h"
#include "game/HitEffects.h"
#include "platform/random/Random.h"
#include "scoring/Scoring.h"
#include "support/GameTestContext.h"

namespace {
class HitEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeferredCreation batch(engine);
    scoring = engine.CreateObject("Scoring")->AddComponent<Scoring>();
    scoring->VehicleScoring = {{VehicleType::Simple, 10}, {VehicleType::Large, 100}, {VehicleType::Special, 250}};
    scoring->HitScoring = {{HitType::Ball, 1}, {HitType::Vehicle, 1}, {HitType::Building, 1}, {HitType::Effect, 3},
                           {HitType::Floor, 1}};
    camera = engine.CreateObject("Camera")->AddComponent<CameraEffects>();
    camera->ShakeDuration = 0.5f;
    effects = engine.CreateObject("Hit Effects")->AddComponent<HitEffects>();
  }

  GameTestContext ctx;
  // Initialised from ctx, so it must stay declared after it.
  Engine& engine = ctx.GetEngine();
  Scoring* scoring = nullptr;
  CameraEffects* camera = nullptr;
  HitEffects* effects = nullptr;
};

TEST_F(HitEffectsTest, EveryScoringHitBurstsWhereItHappenedAndOnlyHeavyOnesKnockTheCamera) {
  struct Case {
    VehicleType Vehicle;
    HitType Hit;
    bool Sparks, Knock;
  };
  // The two Large rows differ only in the hit type: the ball gives sparks and a knock, the blast's
  // Effect hit gives neither, so the vehicle alone does not decide.
  const Case cases[] = {{VehicleType::Simple, HitType::Ball, true, false},
                        {VehicleType::Large, HitType::Ball, true, true},
                        {VehicleType::Special, HitType::Vehicle, true, true},
                        {VehicleType::Large, HitType::Effect, false, false}};
  ctx.Frame();
  const ParticleSystem& particles = ParticleSystem::Of(engine);
  for (const Case& c : cases) {
    ctx.Simulate(1);  // the previous case's particles and knock are over
    ASSERT_EQ(particles.LiveCount(), 0);
    ASSERT_EQ(camera->GetTransform().LocalPosition(), Vector3::Zero());
    // The count is compared straight after the hit, with no frame between, so a draw made by
    // anything else in the scene cannot blur the result.
    uint64_t draws = Random::Draws();
    scoring->RegisterHit(c.Vehicle, c.Hit, {3, 0, 4});
    EXPECT_EQ(Random::Draws(), draws);
    int dust = 0, sparks = 0;
    // Additive particles count as sparks and all others as dust. No frame has run since the hit,
    // so the positions are those the burst started with, checked against a point one unit above
    // the hit.
    for (const auto& p : particles.Particles()) {
      (p.Look->Blend == ParticleBlend::Additive ? sparks : dust) += 1;
      EXPECT_LT(Vector3::Distance(p.Position, {3, 1, 4}), 2.0f);
    }
    EXPECT_GT(dust, 0);
    EXPECT_EQ(sparks > 0, c.Sparks);
    // The knock shows in the camera's position only once a frame has run; 0.02 s is short enough
    // to catch it before it dies away.
    ctx.Frame(0.02);
    EXPECT_EQ(camera->GetTransform().LocalPosition() != Vector3::Zero(), c.Knock);
  }
}

TEST_F(HitEffectsTest, HitsThatDoNotScoreShowNothing) {
  ctx.Frame();
  scoring->EndScoring();
  // The same vehicle and hit type have values in the tables set up above, so only the ended
  // scoring can keep the particles away.
  scoring->RegisterHit(VehicleType::Special, HitType::Ball, {0, 0, 0});
  EXPECT_EQ(ParticleSystem::Of(engine).LiveCount(), 0);
}
}  // namespace
