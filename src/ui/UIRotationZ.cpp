/*
 * Start chooses between a timer that repeats single turns and one endless tween; a turn writes the
 * local angles outright, so a tilt about X or Y becomes 0.
 */
#include "ui/UIRotationZ.h"

#include "platform/core/Transform.h"

void UIRotationZ::Start() {
  if (DelayBetweenAnim > 0) {
    // Called directly so that the first turn does not wait for the timer.
    Rotate(1);
    _descr = Timer::Every(*this, DelayBetweenAnim, [this] { Rotate(1); });
  } else {
    Rotate(-1);
  }
}

void UIRotationZ::Rotate(int loops) {
  Transform& transform = GetTransform();
  Tween::Value(*this, 0, Rotation, AnimDuration, [&transform](float z) { transform.SetLocalEulerAngles({0, 0, z}); })
      .SetEase(TweenType)
      .SetLoops(loops, LoopType::Restart);
}

void UIRotationZ::OnEnable() { _descr.Resume(); }
void UIRotationZ::OnDisable() { _descr.Pause(); }
void UIRotationZ::OnDestroy() { _descr.Pause(); }
