/*
 * Accumulates a small turn onto the local rotation each frame.
 */
#include "ui/SimpleRotation.h"

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/time/GameClock.h"

void SimpleRotation::Update() {
  float dt = UnscaledTime ? Time::RealDeltaTime() : Time::DeltaTime();
  Transform& t = GetTransform();
  // Axis (0, 1, 0), Speed 90 and dt 0.02 add 1.8 degrees.
  t.SetLocalRotation(t.LocalRotation() * Quaternion::Euler(Axis * (Speed * dt)));
}
