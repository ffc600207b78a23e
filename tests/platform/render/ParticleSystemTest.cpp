// Particles: a bounded pool, lifetimes on the engine's game time (slow motion and pause included),
// randomness of their own, and a bounded number of draw batches.
#include <gtest/gtest.h>

#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/time/GameClock.h"
#include "support/GameTestContext.h"

namespace {
// Equal lifetime bounds leave no spread, so a whole burst ends one game second after it is emitted
// and live counts can be checked against a time. Fields not set here keep the preset's defaults,
// speed among them, so a test that needs motionless particles sets both speed bounds to zero
// itself.
ParticlePreset OneSecond(int count) {
  ParticlePreset preset;
  preset.Count = count;
  preset.LifetimeMin = preset.LifetimeMax = 1;
  preset.Gravity = -10;
  return preset;
}

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Must stay the first member: members initialise in declaration order, and the two references
  // below are taken from this context.
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  ParticleSystem& particles = ParticleSystem::Of(engine);
};

TEST_F(ParticleSystemTest, ThePoolNeverGrowsPastItsBoundAndTheOldestMakeWay) {
  ParticlePreset first = OneSecond(ParticleSystem::Capacity);
  ParticlePreset later = OneSecond(ParticleSystem::Capacity / 2);
  // Without speed or gravity these particles stay exactly where the burst was placed, so the count
  // below can pick them out by comparing positions for equality.
  later.SpeedMin = later.SpeedMax = 0;
  later.Gravity = 0;
  particles.Emit(first, {0, 0, 0});
  particles.Emit(later, {5, 0, 0});
  particles.Emit(OneSecond(100), {0, 0, 0}, 50);  // a huge scale asks for far more than the pool holds
  EXPECT_EQ(particles.LiveCount(), ParticleSystem::Capacity);
  // The second half starts from an empty pool: one burst fills it, then one of half the capacity
  // must push out as many of the older particles.
  particles.Clear();
  particles.Emit(first, {0, 0, 0});
  particles.Emit(later, {5, 0, 0});
  ASSERT_EQ(particles.LiveCount(), ParticleSystem::Capacity);
  int still = 0;
  for (const auto& p : particles.Particles()) still += p.Position == Vector3{5, 0, 0} ? 1 : 0;
  EXPECT_EQ(still, ParticleSystem::Capacity / 2) << "the newest burst is kept whole";
}

// Game seconds a one-second burst lives, at each time scale, stepped frame by frame.
TEST_F(ParticleSystemTest, LifetimesRunOnGameTimeSoSlowMotionAndPauseStretchThem) {
  struct Case {
    float TimeScale;
    bool Paused;
    double AliveAfter, GoneAfter;  // real seconds
  };
  // At time scale 0.25 one game second takes 1 / 0.25 = 4 real seconds, so the burst is checked
  // just before, at 3.9, and just after, at 4.1. The paused case never ends: its negative
  // GoneAfter skips the second check.
  const Case cases[] = {{1, false, 0.95, 1.05}, {0.25f, false, 3.9, 4.1}, {1, true, 10, -1}};
  for (const Case& c : cases) {
    particles.Clear();
    engine.GetClock().SetTimeScale(c.TimeScale);
    engine.GetClock().SetPaused(c.Paused);
    particles.Emit(OneSecond(10), {0, 10, 0});
    ctx.Simulate(c.AliveAfter);
    EXPECT_EQ(particles.LiveCount(), 10) << "scale " << c.TimeScale << (c.Paused ? " paused" : "");
    if (c.GoneAfter > 0) {
      // Both times count from the emission, so only the difference is still to run: 4.1 - 3.9 =
      // 0.2 seconds in slow motion.
      ctx.Simulate(c.GoneAfter - c.AliveAfter);
      EXPECT_EQ(particles.LiveCount(), 0) << "scale " << c.TimeScale;
    }
  }
}

TEST_F(ParticleSystemTest, GravityAndDragMoveThemOnEachStep) {
  ParticlePreset still = OneSecond(1);
  still.SpeedMin = still.SpeedMax = 0;
  particles.Emit(still, {0, 10, 0});
  // Advancing by hand makes this one single step of known length: gravity of -10 over 0.5 seconds
  // gives a velocity of -5. The position must already have dropped after it, so a step that moved
  // particles by their starting velocity of zero would fail.
  particles.Advance(0.5f);
  ASSERT_EQ(particles.LiveCount(), 1);
  EXPECT_NEAR(particles.Particles()[0].Velocity.y, -5, 1e-4);
  EXPECT_LT(particles.Particles()[0].Position.y, 10);
}

TEST_F(ParticleSystemTest, EmittingDrawsNothingFromTheEnginesRandomGenerator) {
  Random::InitState(7);
  float expected = Random::Value();
  Random::InitState(7);
  // Read after reseeding and compared with itself later, so the check does not depend on what
  // reseeding does to the counter. The value drawn at the end must also be the first of seed 7, as
  // one stray draw would shift the sequence.
  uint64_t draws = Random::Draws();
  ParticlePreset ring = OneSecond(200);
  ring.Ring = true;
  ring.Spin = 300;
  particles.Emit(OneSecond(300), {0, 0, 0}, 1.5f);
  particles.Emit(ring, {0, 0, 0});
  ctx.Simulate(0.5);
  EXPECT_EQ(Random::Draws(), draws);
  EXPECT_EQ(Random::Value(), expected);
}

TEST_F(ParticleSystemTest, ASceneLoadClearsThemAndRepeatsTheSameBursts) {
  particles.Emit(OneSecond(5), {0, 0, 0});
  // Taken as a copy, because the pool is emptied before the comparison. The equality is exact: the
  // particles' own random sequence has to restart with the scene, not merely give similar speeds.
  Vector3 firstVelocity = particles.Particles()[0].Velocity;
  particles.OnSceneLoaded(0);
  EXPECT_EQ(particles.LiveCount(), 0);
  particles.Emit(OneSecond(5), {0, 0, 0});
  EXPECT_EQ(particles.Particles()[0].Velocity, firstVelocity);
}

TEST_F(ParticleSystemTest, EveryShapeAndBlendIsOneInstancedBatchWithATintPerParticle) {
  SceneObject* eye = engine.CreateObject("Camera");
  eye->AddComponent<Camera>();
  eye->GetTransform().SetPosition({0, 5, -20});
  ParticlePreset presets[4];
  presets[1].Shape = ParticleShape::Ball;
  presets[2].Blend = ParticleBlend::Lit;
  presets[3].Shape = ParticleShape::Ball;
  presets[3].Blend = ParticleBlend::Lit;
  for (ParticlePreset& preset : presets) {
    preset.Count = 200;
    preset.Colors = {Color::Hex(0xFF8800), Color::Hex(0x222222, 0)};
  }
  // The bursts alternate between presets, so particles of one kind are not emitted in one run.
  // Batches must still gather them by shape and blend: 2 bursts x 4 presets x 200 gives 1600
  // tints, and each of the 4 batches holds 400.
  for (int burst = 0; burst < 2; ++burst) {
    for (const ParticlePreset& preset : presets) particles.Emit(preset, {0, 0, 0});
  }
  FramePlan plan = engine.Require<Renderer>().PlanFrame();
  EXPECT_EQ(plan.Opaque.size(), 2u) << "lit particles";
  EXPECT_EQ(plan.Particles.size(), 2u) << "additive particles";
  EXPECT_EQ(plan.Stats.DrawCalls, 4);
  EXPECT_EQ(plan.Tints.size(), 1600u);
  for (const auto* pass : {&plan.Opaque, &plan.Particles}) {
    for (const DrawBatch& batch : *pass) {
      EXPECT_TRUE(batch.Instanced);
      EXPECT_EQ(batch.InstanceCount, 400u);
      // Asserted before the cast below, where a negative index would wrap round to a huge unsigned
      // number.
      ASSERT_GE(batch.FirstTint, 0);
      EXPECT_LE(static_cast<size_t>(batch.FirstTint) + batch.InstanceCount, plan.Tints.size());
    }
  }
  // Just emitted: the first colour key.
  EXPECT_NEAR(plan.Tints[0].r, 1, 1e-4);
  EXPECT_NEAR(plan.Tints[0].a, 1, 1e-4);
}

// Three keys sit at 0, 0.5 and 1 of the lifetime, so 0.25 is halfway between sizes 0 and 2 and
// gives 1. A list without keys gives size 0.
TEST(ParticleKeys, ColoursAndSizesRunEvenlyThroughTheirKeys) {
  std::vector<float> sizes{0, 2, 1};
  EXPECT_FLOAT_EQ(ParticleSizeAt(sizes, 0), 0);
  EXPECT_FLOAT_EQ(ParticleSizeAt(sizes, 0.25f), 1);
  EXPECT_FLOAT_EQ(ParticleSizeAt(sizes, 0.5f), 2);
  EXPECT_FLOAT_EQ(ParticleSizeAt(sizes, 1), 1);
  EXPECT_FLOAT_EQ(ParticleSizeAt(sizes, 7), 1) << "clamped past the end";
  EXPECT_FLOAT_EQ(ParticleSizeAt({}, 0.5f), 0);
  Color mid = ParticleColorAt({Color::Black(), Color::White()}, 0.5f);
  EXPECT_NEAR(mid.g, 0.5f, 1e-5);
}
}  // namespace
