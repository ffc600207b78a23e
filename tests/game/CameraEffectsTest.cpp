/*
 * Drives the camera's shake, knock and circle and checks the local offset they leave on its
 * transform. The tests ask for an effect, step the context's frames, then read the offset. A time
 * scale of 0.1 shows that the effects run on real time, and a frame of length 0 evaluates an
 * effect without advancing it. With reduced motion applied, the same requests must leave the
 * camera at rest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/SoundSettings.h"
#include "game/CameraEffects.h"
#include "platform/core/Engine.h"
#include "platform/time/GameClock.h"
#include "support/GameTestContext.h"

namespace {
class CameraEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine& engine = ctx.GetEngine();
    // Holds back the creation hooks until the batch goes out of scope, so they run with the fields
    // below already set.
    DeferredCreation batch(engine);
    SceneObject* rig = engine.CreateObject("Rig");
    SceneObject* camera = engine.CreateObject("Camera", &rig->GetTransform());
    effects = camera->AddComponent<CameraEffects>();
    effects->ShakeDuration = 0.5f;
    effects->ShakeForce = 2.0f;
    effects->ShakeAnimation = Curve::Constant(1.0f);
    effects->CircleRadius = 3.0f;
    effects->CircleSpeed = 1.0f;
  }
  Vector3 Offset() const { return effects->GetTransform().LocalPosition(); }

  GameTestContext ctx;
  CameraEffects* effects = nullptr;
};

TEST_F(CameraEffectsTest, NoShakeBeforeOneIsAskedForAndStrayMovesAreUndone) {
  ctx.Frames(5);
  EXPECT_EQ(Offset(), Vector3::Zero());
  effects->GetTransform().SetLocalPosition({1, 1, 1});
  ctx.Frame();
  EXPECT_EQ(Offset(), Vector3::Zero());
}

TEST_F(CameraEffectsTest, ShakeAlternatesEveryFrameStartingUpAndLastsItsRealDuration) {
  ctx.Frame();
  Time::SetTimeScale(0.1f);  // slow motion must not stretch the shake
  effects->Shake();
  std::vector<float> heights;
  for (int i = 0; i < 40; ++i) {
    ctx.Frame();
    heights.push_back(Offset().y);
  }
  // Frames land at 1/60 s steps after the shake began: 29 frames fall inside 0.5 s.
  for (int i = 0; i < 29; ++i) EXPECT_FLOAT_EQ(heights[static_cast<size_t>(i)], i % 2 == 0 ? 2.0f : -2.0f) << i;
  // Index 29 lands on 0.5 s itself, where rounding could put it on either side, so it is left
  // unchecked.
  for (int i = 30; i < 40; ++i) EXPECT_FLOAT_EQ(heights[static_cast<size_t>(i)], 0.0f) << i;
}

TEST_F(CameraEffectsTest, CircleStartsInPlaceAndReachesTheSideAfterAQuarterTurn) {
  ctx.Frame();
  Time::SetTimeScale(0.1f);
  effects->EnableCircle(true);
  ctx.Frame(0);
  EXPECT_EQ(Offset(), Vector3::Zero());
  // A quarter turn at 1 rad per real second takes pi/2 real seconds, whatever the time scale.
  for (int i = 0; i < 5; ++i) ctx.Frame(3.14159265 / 10);
  // The rest position lies on the circle, not at its centre, so a quarter turn at radius 3 moves
  // the camera 3 along both axes.
  EXPECT_EQ(Offset(), Vector3(3, 3, 0));
}
TEST_F(CameraEffectsTest, AKnockDipsFirstAndDiesAwayInItsRealDurationWhateverTheTimeScale) {
  effects->ImpulseDuration = 0.2f;
  effects->ImpulseForce = 0.5f;
  ctx.Frame();
  Time::SetTimeScale(0.1f);
  effects->Impulse(1);
  ctx.Frame(0);
  EXPECT_NEAR(Offset().y, -0.5f, 1e-5) << "down first, at full strength";
  ctx.Frame(0.1);
  EXPECT_GT(std::fabs(Offset().y), 0.0f);
  // Half the duration leaves a quarter of the strength, so the swing may reach at most 0.5 * 0.25
  // = 0.125.
  EXPECT_LT(std::fabs(Offset().y), 0.5f * 0.25f + 1e-5f) << "the envelope at half way";
  ctx.Frame(0.11);
  EXPECT_EQ(Offset(), Vector3::Zero()) << "over after 0.2 real seconds";
}

TEST_F(CameraEffectsTest, AWeakKnockDoesNotCutAStrongOneShortAndNeitherStopsTheShake) {
  effects->ImpulseDuration = 0.2f;
  effects->ImpulseForce = 0.5f;
  ctx.Frame();
  effects->Impulse(1);
  ctx.Frame(0.02);
  float strong = Offset().y;
  effects->Impulse(0.1f);
  effects->Shake();
  // No time passes, so the strong knock is still at the phase sampled above and the two heights
  // simply add.
  ctx.Frame(0);
  // The shake's first frame is +2 up; the strong knock goes on under it.
  EXPECT_NEAR(Offset().y, 2.0f + strong, 1e-5);
}
}  // namespace

TEST_F(CameraEffectsTest, WithReducedMotionTheCameraHoldsStillThroughShakeKnockAndCircle) {
  SoundSettings reduced;
  reduced.ReducedMotion = true;
  reduced.Apply();
  ctx.Frame();
  effects->Shake();
  effects->Impulse(1.0f);
  effects->EnableCircle(true);
  // Thirty frames of 1/60 s cover the shake's whole 0.5 s.
  for (int i = 0; i < 30; ++i) {
    ctx.Frame();
    ASSERT_EQ(Offset(), Vector3::Zero()) << "frame " << i;
  }
  SoundSettings().Apply();
  effects->Shake();
  ctx.Frame();
  EXPECT_NE(Offset(), Vector3::Zero()) << "the shake is back once the setting is off";
}
