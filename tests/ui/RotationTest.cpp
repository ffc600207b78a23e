// The two rotation helpers: a turn that keeps its pace in slow motion when asked to, and an
// orientation held whatever the parent does.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/time/GameClock.h"
#include "support/GameTestContext.h"
#include "ui/FreezeRotation.h"
#include "ui/SimpleRotation.h"

namespace {
// A spinner is turned for one simulated second under a chosen time scale and the change of its y
// angle is returned, which shows whether it follows game time or real time. The second test turns
// a parent under a child that freezes its rotation, and checks that the child's world rotation is
// the same after the next frame.
float TurnedInOneSecond(bool unscaled, float timeScale) {
  GameTestContext ctx;
  SceneObject* object = ctx.GetEngine().CreateObject("Spinner");
  auto* rotation = object->AddComponent<SimpleRotation>();
  rotation->Axis = {0, 1, 0};
  rotation->Speed = 45;
  rotation->UnscaledTime = unscaled;
  // The first frame runs at normal speed and before the angle is read, so start-up is not part of
  // the measured turn.
  ctx.Frame();
  Time::SetTimeScale(timeScale);
  float before = object->GetTransform().LocalEulerAngles().y;
  ctx.Simulate(1);
  // The time scale is global, so it goes back to 1 before the next measurement.
  Time::SetTimeScale(1);
  return object->GetTransform().LocalEulerAngles().y - before;
}

TEST(SimpleRotationTest, TurnsOnGameTimeOrKeepsItsPaceInSlowMotionOnRealTime) {
  EXPECT_NEAR(TurnedInOneSecond(false, 1), 45, 0.1f);
  // Slow motion at 0.2 leaves 45 * 0.2 = 9 degrees of the turn.
  EXPECT_NEAR(TurnedInOneSecond(false, 0.2f), 9, 0.1f);
  EXPECT_NEAR(TurnedInOneSecond(true, 0.2f), 45, 0.1f);
}

TEST(FreezeRotationTest, HoldsItsWorldOrientationWhileTheParentTurns) {
  for (bool identity : {false, true}) {
    GameTestContext ctx;
    Engine& engine = ctx.GetEngine();
    SceneObject* parent = engine.CreateObject("Ball");
    parent->GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
    SceneObject* child = engine.CreateObject("Effects", &parent->GetTransform());
    child->AddComponent<FreezeRotation>()->InitIdentity = identity;
    ctx.Frame();
    Quaternion held = child->GetTransform().Rotation();
    // Without InitIdentity the child holds the rotation it inherited from its parent at the start,
    // 30 degrees about y; with it, the child starts from identity.
    EXPECT_EQ(held, identity ? Quaternion::Identity() : Quaternion::Euler(0, 30, 0));
    parent->GetTransform().SetRotation(Quaternion::Euler(70, 10, 5));
    // The parent's turn carries the child along, and the component puts the rotation back during
    // this frame.
    ctx.Frame();
    EXPECT_EQ(child->GetTransform().Rotation(), held);
  }
}
}  // namespace
